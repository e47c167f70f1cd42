/*
 * Keeps each link's peers in FLinks as entries that carry a subscription count. Subscribing gives
 * the subscriber an entry with a positive count and gives the peer a back entry with count 0, so
 * each side can find the other. Notify calls the handlers of peers whose entries have positive
 * counts. DestroyNotify uses every entry, of either kind, to detach from the peers. The
 * FDestroying flag blocks subscriptions to or from a link that is going away and keeps
 * DestroyNotify from running twice.
 */
#include "document/uNotifyLink.h"

#include "project/uErrors.h"

#include <QtDebug>
#include <algorithm>

TNotifyLink::TNotifyLink(TNotifyLinkOwner AOwner) : FOwner(AOwner)
{
    // Whichever pointer type the variant holds, a null owner is refused.
    if (std::visit([](const auto* owner) { return owner == nullptr; }, FOwner))
        throw Exception(QStringLiteral("Owner must exist"));
}

TNotifyLink::~TNotifyLink()
{
    // This is skipped when DestroyNotify has already run, so the peers are told only once.
    if (!FDestroying)
        DestroyNotify();
}

TNotifyLink::Entry* TNotifyLink::find(TNotifyLink* Peer)
{
    auto it = std::find_if(FLinks.begin(), FLinks.end(), [Peer](const Entry& e) { return e.Peer == Peer; });
    return it == FLinks.end() ? nullptr : &*it;
}

const TNotifyLink::Entry* TNotifyLink::find(TNotifyLink* Peer) const
{
    return const_cast<TNotifyLink*>(this)->find(Peer);
}

void TNotifyLink::removeEntry(TNotifyLink* Peer)
{
    std::erase_if(FLinks, [Peer](const Entry& e) { return e.Peer == Peer; });
}

void TNotifyLink::Subscribe(TNotifyLink* Peer)
{
    if (!Peer || Peer == this || FDestroying || Peer->FDestroying)
        return;
    if (Entry* e = find(Peer)) {
        ++e->Count;
        // A back entry is added only when Peer has none, so a mutual subscription uses one entry
        // on each side.
        if (!Peer->find(this))
            Peer->FLinks.push_back({0, this});
        return;
    }
    FLinks.push_back({1, Peer});
    if (!Peer->find(this))
        Peer->FLinks.push_back({0, this});
}

void TNotifyLink::Unsubscribe(TNotifyLink* Peer)
{
    Entry* e = find(Peer);
    if (!e || e->Count <= 0)
        return;
    if (--e->Count > 0)
        return;
    // Peer's entry for us may carry its own subscription to us: keep both then.
    const Entry* back = Peer->find(this);
    if (back && back->Count > 0)
        return;
    removeEntry(Peer);
    Peer->removeEntry(this);
}

bool TNotifyLink::IsSubscribed(TNotifyLink* Peer) const
{
    return SubscribeCount(Peer) > 0;
}

int TNotifyLink::SubscribeCount(TNotifyLink* Peer) const
{
    const Entry* e = find(Peer);
    return e ? e->Count : 0;
}

int TNotifyLink::Notify(const TNotifyLinkInfo& Info)
{
    int called = 0;
    // Handlers may subscribe or unsubscribe: walk a snapshot and re-check each peer.
    const std::vector<Entry> snapshot = FLinks;
    for (const Entry& e : snapshot) {
        // The snapshot's count decides whom to notify, while find skips peers whose entries a
        // handler has removed in the meantime.
        if (e.Count <= 0 || !find(e.Peer))
            continue;
        TNotifyLink* peer = e.Peer;
        if (peer->FDestroying || !peer->OnNotify)
            continue;
        // The handler is counted before it is called, so one that throws still counts.
        ++called;
        try {
            peer->OnNotify(peer, this, Info);
        } catch (const std::exception& ex) {
            qWarning("Notification handler failed: %s", ex.what());
        } catch (...) {
            qWarning("Notification handler failed");
        }
    }
    return called;
}

int TNotifyLink::PropNotify(TCustomProp* AProp, bool IsBeforeNotify)
{
    return Notify({IsBeforeNotify ? ncPropBeforeChanged : ncPropChanged, AProp, nullptr, 0});
}

int TNotifyLink::ControlNotify(TFlexControl* AControl, int ANotify)
{
    return Notify({ncControlNotify, nullptr, AControl, ANotify});
}

void TNotifyLink::DestroyNotify()
{
    if (FDestroying)
        return;
    FDestroying = true;
    // The link's own handler runs first, with this as both Sender and Source, while the entries
    // are still in place.
    if (OnFreeNotify)
        OnFreeNotify(this, this);
    while (!FLinks.empty()) {
        // Entries are taken from the back. Each peer forgets this link before its handler runs,
        // and a peer that is itself being destroyed is not called.
        TNotifyLink* peer = FLinks.back().Peer;
        FLinks.pop_back();
        peer->removeEntry(this);
        if (peer->OnFreeNotify && !peer->FDestroying)
            peer->OnFreeNotify(peer, this);
    }
}
