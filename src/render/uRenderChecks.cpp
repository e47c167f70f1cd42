/*
 * Checks a render's input before any file is written, and raises an Exception at the first item
 * that fails. CheckRenderInput first runs the checks of the profile and the three template
 * generators. It then walks the document's frames and their controls, the project's connections,
 * its devices with their analogue channels, and its tags. Each failure message names the item,
 * what is wrong and why: single faults go through refuse, and clashing pairs are thrown directly.
 * Clashes are found with a QHash built afresh for each walk, which remembers the first item seen
 * under each key.
 */
#include "render/uRenderChecks.h"

#include "document/uFlexGroup.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPicture.h"
#include "document/uFlexScheme.h"
#include "document/uFlexText.h"
#include "document/uFlexWidget.h"
#include "project/uConnection.h"
#include "project/uConsts.h"
#include "project/uDevice.h"
#include "project/uErrors.h"
#include "project/uIOItem.h"
#include "project/uNameCompare.h"
#include "project/uNameRules.h"
#include "project/uProject.h"
#include "render/gen_default_mk.h"
#include "render/gen_frames_mk.h"
#include "render/gen_main_c.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Raises the failure of an item whose name (or other value) breaks a rule.
void refuse(const QString& AItem, const QString& AFault, const QString& AWhy)
{
    // The message reads item, fault, reason: refuse("The tag \"t\"", "its name X", "it names a C
    // variable") gives "The tag "t" cannot be rendered: its name X (it names a C variable).".
    throw Exception(QStringLiteral("%1 cannot be rendered: %2 (%3).").arg(AItem, AFault, AWhy));
}

// AItem's name must be a C identifier.
void checkIdentifier(const QString& AItem, const QString& AName, const QString& AWhy)
{
    // An empty fault text means the name passes. Any other text is spliced after "its name", so it
    // must read as the rest of a sentence.
    if (const QString fault = CIdentifierFault(AName); !fault.isEmpty())
        refuse(AItem, QStringLiteral("its name %1").arg(fault), AWhy);
}

// Two frames whose names are the same, letter case aside, would share their
// C file (found ignoring case) or their C functions.
void checkFrameNamesDiffer(const TFlexCustomScheme* AFrame, QHash<QString, const TFlexCustomScheme*>& AByName)
{
    // NameKey gives the key under which names that differ only in letter case meet.
    const QString key = NameKey(AFrame->Name());
    // value() gives null for a key not yet seen, so the first frame under a key always passes. The
    // earlier frame is named first in the message.
    if (const TFlexCustomScheme* other = AByName.value(key))
        throw Exception(QStringLiteral("The frames \"%1\" and \"%2\" cannot be rendered: their names are the same, "
                                       "letter case aside (they name the frames' C functions and files). Rename one "
                                       "of them.")
                            .arg(other->Name(), AFrame->Name()));
    // The key is stored only after the check passes, so every later clash is reported against the
    // first frame with that key.
    AByName.insert(key, AFrame);
}

// Controls whose unique names reach the C: widgets and object lists (their
// structures, handlers and image lists), groups (their drawing functions),
// pictures and texts (their picture arrays).
bool namesCIdentifiers(const TFlexControl* AControl)
{
    return dynamic_cast<const TFlexWidget*>(AControl) || dynamic_cast<const TFlexGroup*>(AControl)
        || dynamic_cast<const TFlexPicture*>(AControl) || dynamic_cast<const TFlexText*>(AControl);
}

void checkControl(const TFlexControl* AControl, const TFlexCustomScheme* AFrame)
{
    // The same item text serves both the name check and the tag check.
    const QString item = QStringLiteral("The control \"%1\" of the frame \"%2\"").arg(AControl->Name(), AFrame->Name());
    if (namesCIdentifiers(AControl))
        checkIdentifier(item, AControl->UniqName(), QStringLiteral("with its number it names C identifiers"));
    const QString tag = BoundTag(AControl);
    // BoundTag is empty for a control that is not a widget or has no tag, and an empty tag is not
    // checked. The fault is computed before the emptiness test, but it is used only when the tag
    // is set.
    if (const QString fault = CIdentifierFault(tag); !tag.isEmpty() && !fault.isEmpty())
        refuse(item, QStringLiteral("the tag \"%1\" it is bound to %2").arg(tag, fault),
               QStringLiteral("the tag names a C variable"));
}

// Every control of a container, groups walked through.
void checkControls(const TFlexControl* AContainer, const TFlexCustomScheme* AFrame)
{
    // A group is checked itself and then its children, to any depth of nesting. AFrame passes down
    // unchanged, so messages always name the top frame.
    for (int i = 0; i < AContainer->Count(); ++i) {
        const TFlexControl* control = AContainer->Control(i);
        checkControl(control, AFrame);
        if (dynamic_cast<const TFlexGroup*>(control))
            checkControls(control, AFrame);
    }
}

void checkFrames(const TFlexPanel& ADocument)
{
    QHash<QString, const TFlexCustomScheme*> byName;
    // Frames are taken in document order, so a clash names the earlier frame first.
    for (const TFlexCustomScheme* frame : FrameList(ADocument)) {
        checkIdentifier(QStringLiteral("The frame \"%1\"").arg(frame->Name()), frame->Name(),
                        QStringLiteral("it names the frame's C functions and file"));
        checkFrameNamesDiffer(frame, byName);
        // The frame is both the container walked and the frame named in messages.
        checkControls(frame, frame);
    }
}

void checkConnections(const TProject& AProject)
{
    const THMIConnectionCollection& connections = *AProject.ConnectionItems();
    for (int i = 0; i < connections.Count(); ++i) {
        const THMIConnectionItem* connection = connections.ConnectionItem(i);
        const QString item = QStringLiteral("The connection \"%1\"").arg(connection->Name());
        // Every connection's name is checked, whatever kind of connection it is.
        checkIdentifier(item, connection->Name(), QStringLiteral("it names a C variable"));
        const auto* tcp = dynamic_cast<const TTCPIPConnection*>(connection);
        // Only a TCP/IP client gets its address checked: servers and other kinds of connection
        // skip the check.
        if (!tcp || tcp->IsServer)
            continue;
        if (const QString fault = IPv4AddressFault(tcp->IP); !fault.isEmpty())
            refuse(item, QStringLiteral("its IP address \"%1\" %2").arg(tcp->IP, fault),
                   QStringLiteral("the panel connects to it"));
    }
}

// Analogue channels are the tags of types ioAO and ioAI; only they have gain and range codes
// checked.
bool isAnalogChannel(const TIOItem& tag) { return tag.IOType == ioAO || tag.IOType == ioAI; }

// A code that indexes a fixed table of ACount entries. The project reader
// keeps codes as stored, so that saving changes nothing; one outside its
// table is refused here.
void checkCode(const TIOItem& ATag, const QString& ACode, qint32 AValue, int ACount, const QString& AWhy)
{
    // A valid code lies in [0, ACount). With ACount 4, a value of 4 or of -1 is refused with "(0
    // to 3)".
    if (AValue < 0 || AValue >= ACount)
        refuse(QStringLiteral("The tag \"%1\"").arg(ATag.IOName),
               QStringLiteral("its %1 %2 is out of range (0 to %3)").arg(ACode).arg(AValue).arg(ACount - 1), AWhy);
}

// The gain codes of a device's analogue channels, which its polling code turns
// into multipliers.
void checkGainCodes(const THMIDeviceItem& ADevice)
{
    const TIOCollection& tags = *ADevice.IOItems();
    // Only a device's analogue channels are checked; tags of other types are skipped.
    for (int i = 0; i < tags.Count(); ++i)
        if (isAnalogChannel(*tags.IO(i)))
            checkCode(*tags.IO(i), QStringLiteral("gain code"), tags.IO(i)->GainCode, int(std::size(GainMultipliers)),
                      QStringLiteral("the polling code multiplies the channel's value by 10 to its power"));
}

bool isProjectConnection(const TProject& AProject, const THMIConnectionItem* AConnection)
{
    // This compares pointers only, so a device's connection passes only if it is the very object
    // held in the project's list.
    const THMIConnectionCollection& connections = *AProject.ConnectionItems();
    for (int i = 0; i < connections.Count(); ++i)
        if (connections.ConnectionItem(i) == AConnection)
            return true;
    return false;
}

// Device names become C names with "-" turned into "_": two names may meet
// there. The polling code names the device's connection, which must be one
// of the project's (a device whose connection is missing has a nameless one).
void checkDevices(const TProject& AProject)
{
    const TDeviceCollection& devices = *AProject.DeviceItems();
    QHash<QString, const THMIDeviceItem*> byCName;
    for (int i = 0; i < devices.Count(); ++i) {
        const THMIDeviceItem* device = devices.Device(i);
        // The connection is checked before the name, so a device off the project's connections is
        // reported for that first.
        if (!isProjectConnection(AProject, device->Connection()))
            refuse(QStringLiteral("The device \"%1\"").arg(device->DeviceName()),
                   QStringLiteral("it is on no connection of the project"),
                   QStringLiteral("its polling code names its connection"));
        // The hash key is the exact C name, letter case included, unlike the NameKey used for
        // frames. Two devices clash whenever Name_C gives them the same text.
        const QString cName = device->Name_C();
        if (const QString fault = CIdentifierFault(cName); !fault.isEmpty())
            refuse(QStringLiteral("The device \"%1\"").arg(device->DeviceName()),
                   QStringLiteral("its C name \"%1\" %2").arg(cName, fault),
                   QStringLiteral("it names the device's C variables and polling function"));
        // The device already stored is named first, then the current one, then the shared C name.
        if (const THMIDeviceItem* other = byCName.value(cName))
            throw Exception(QStringLiteral("The devices \"%1\" and \"%2\" cannot be rendered: both have the C name "
                                           "\"%3\". Rename one of them.")
                                .arg(other->DeviceName(), device->DeviceName(), cName));
        byCName.insert(cName, device);
        // Gain codes are checked per device, once its name has passed.
        checkGainCodes(*device);
    }
}

void checkTags(TProject& AProject)
{
    // The `*` also matches an empty range code, so a channel with no range code passes.
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]*$"));
    TItemList tags;
    AProject.GetVarList(tags);
    for (const auto& [name, entry] : tags) {
        // The static_cast relies on every entry that GetVarList returns being a TIOItem.
        const auto* tag = static_cast<const TIOItem*>(entry);
        const QString item = QStringLiteral("The tag \"%1\"").arg(tag->IOName);
        checkIdentifier(item, tag->IOName, QStringLiteral("it names a C variable"));
        // An empty binding means the tag is bound to nothing and is not checked.
        if (const QString fault = CIdentifierFault(tag->IOBinding); !tag->IOBinding.isEmpty() && !fault.isEmpty())
            refuse(item, QStringLiteral("the tag \"%1\" it is bound to %2").arg(tag->IOBinding, fault),
                   QStringLiteral("the binding names a C variable"));
        // DST must index SourceTypeNames, so its table size bounds the code.
        checkCode(*tag, QStringLiteral("source type (DST)"), tag->SourceType, int(SourceTypeNames.size()),
                  QStringLiteral("it selects the data type int32, uint32, int16 or uint16"));
        // For example, "1A" passes but "0x1A" is refused, because 'x' is not a hexadecimal digit.
        if (isAnalogChannel(*tag) && !hexDigits.match(tag->RangeType).hasMatch())
            refuse(item, QStringLiteral("its range code \"%1\" is not hexadecimal").arg(tag->RangeType),
                   QStringLiteral("the polling code writes it as a C number"));
    }
}

} // namespace

// The checks run in a fixed order and the first exception stops the rest. A profile fault is
// therefore reported before any template, frame, connection, device or tag fault.
void CheckRenderInput(const TRenderContext& AContext)
{
    ProfileName(AContext);
    CheckDefaultMk(AContext);
    CheckFramesMk(AContext);
    CheckMainC(AContext);
    checkFrames(*AContext.Document);
    checkConnections(*AContext.Project);
    checkDevices(*AContext.Project);
    checkTags(*AContext.Project);
}
