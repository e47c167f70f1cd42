/*
 * Makes and removes a pair of network namespaces joined by a veth pair, using the ip tool, and
 * moves the calling thread into a named namespace for one scope. Make creates both namespaces
 * under a tag built from the process id and a counter. It then adds the veth ends, their /24
 * addresses, the links and the default routes, and the destructor deletes whichever namespaces
 * were recorded. TInNamespace keeps a descriptor of the thread's current network namespace, joins
 * the target through its /run/netns file and goes back when it is destroyed.
 */
#include "NetNamespaces.h"

#include "ProgramRun.h"

#include <atomic>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

bool ip(const QStringList& arguments)
{
    // True only when ip ran to a normal exit with code 0.
    const TProgramRun run = RunProgram(QStringLiteral("ip"), arguments);
    return run.Finished && run.ExitCode == 0;
}

} // namespace

std::unique_ptr<TNetPair> TNetPair::Make(QString* why, const QString& panelInterfaceIp)
{
    static std::atomic<int> serial{0};
    std::unique_ptr<TNetPair> pair(new TNetPair);
    // For example, the third pair that process 4242 makes gets the tag 4242_2 and the namespaces
    // vh4242_2 and vp4242_2, so tests that run at the same time use different names.
    const QString tag = QStringLiteral("%1_%2").arg(::getpid()).arg(serial++);
    if (!ip({"netns", "add", "vh" + tag})) {
        *why = QStringLiteral("network namespaces cannot be made here (\"ip netns add\" needs root)");
        return nullptr;
    }
    // Recorded right after creation, so that the destructor deletes it when a later step fails and
    // the pair is dropped.
    pair->HostSpace = "vh" + tag;
    if (!ip({"netns", "add", "vp" + tag})) {
        *why = QStringLiteral("a second network namespace cannot be made");
        return nullptr;
    }
    pair->PanelSpace = "vp" + tag;
    const QString host = pair->HostSpace, panel = pair->PanelSpace;
    // The steps are chained with &&, so the first one that fails stops the rest; "broadcast +"
    // derives the broadcast address from the /24 prefix.
    const bool made =
        ip({"link", "add", pair->HostDevice, "netns", host, "type", "veth", "peer", "name", pair->PanelDevice, "netns", panel})
        && ip({"-n", host, "addr", "add", pair->HostIp + "/24", "broadcast", "+", "dev", pair->HostDevice})
        && ip({"-n", panel, "addr", "add", (panelInterfaceIp.isEmpty() ? pair->PanelIp : panelInterfaceIp) + "/24", "broadcast", "+", "dev", pair->PanelDevice})
        && ip({"-n", host, "link", "set", pair->HostDevice, "up"}) && ip({"-n", panel, "link", "set", pair->PanelDevice, "up"})
        && ip({"-n", host, "link", "set", "lo", "up"}) && ip({"-n", panel, "link", "set", "lo", "up"})
        && ip({"-n", host, "route", "add", "default", "dev", pair->HostDevice})
        && ip({"-n", panel, "route", "add", "default", "dev", pair->PanelDevice});
    if (!made) {
        *why = QStringLiteral("the veth pair between the namespaces cannot be made");
        return nullptr;
    }
    return pair;
}

TNetPair::~TNetPair()
{
    for (const QString& space : {HostSpace, PanelSpace})
        if (!space.isEmpty())
            ip({"netns", "delete", space});
}

QStringList TNetPair::OnHost(const QString& program, const QStringList& arguments) const
{
    return QStringList{"ip", "netns", "exec", HostSpace, program} + arguments;
}

QStringList TNetPair::OnPanel(const QString& program, const QStringList& arguments) const
{
    return QStringList{"ip", "netns", "exec", PanelSpace, program} + arguments;
}

TInNamespace::TInNamespace(const QString& space)
{
    // Uses thread-self because setns moves only the calling thread, so this is the namespace to go
    // back to.
    FOriginal = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const QByteArray path = QStringLiteral("/run/netns/%1").arg(space).toLocal8Bit();
    const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // Entered only when both descriptors opened and setns succeeded; otherwise the thread stays
    // where it was and Ok() is false.
    FEntered = FOriginal >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
    if (target >= 0)
        ::close(target);
}

TInNamespace::~TInNamespace()
{
    // Goes back only when entered; the saved descriptor is closed either way.
    if (FEntered)
        ::setns(FOriginal, CLONE_NEWNET);
    if (FOriginal >= 0)
        ::close(FOriginal);
}
