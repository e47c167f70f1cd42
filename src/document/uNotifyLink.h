#pragma once
// Two-sided subscriptions between objects of a document. A link that
// subscribes to a peer notifies that peer; both sides know each other, so a
// link being destroyed tells its peers and removes itself from their lists.
#include <QtGlobal>
#include <functional>
#include <variant>
#include <vector>

class TCustomProp;
class TFlexControl;
class TPropList;

enum TNotifyLinkCode { ncInfo, ncDestroy, ncPropBeforeChanged, ncPropChanged, ncControlNotify };

struct TNotifyLinkInfo {
    TNotifyLinkCode Code = ncInfo;
    TCustomProp* Prop = nullptr;      // the property concerned (ncPropBeforeChanged, ncPropChanged)
    TFlexControl* Control = nullptr;  // the control concerned (ncControlNotify)
    int Notify = 0;                   // its notification code (a TFlexNotify)
};

// The object a link belongs to.
using TNotifyLinkOwner = std::variant<TFlexControl*, TCustomProp*, TPropList*>;

class TNotifyLink {
public:
    // Sender: the link whose handler is called; Source: the link that notifies.
    using TNotifyEvent = std::function<void(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info)>;
    using TFreeNotifyEvent = std::function<void(TNotifyLink* Sender, TNotifyLink* Source)>;

    // Raises "Owner must exist" without an owner.
    explicit TNotifyLink(TNotifyLinkOwner AOwner);
    ~TNotifyLink();
    TNotifyLink(const TNotifyLink&) = delete;
    TNotifyLink& operator=(const TNotifyLink&) = delete;

    // Subscribes this link to Peer (again: counts once more).
    void Subscribe(TNotifyLink* Peer);
    // Counts one subscription down; both entries go when it reaches zero.
    void Unsubscribe(TNotifyLink* Peer);
    bool IsSubscribed(TNotifyLink* Peer) const;
    int SubscribeCount(TNotifyLink* Peer) const;
    int LinkCount() const { return int(FLinks.size()); }

    // Calls the handler of every peer this link subscribed to; the number of
    // handlers called. A handler's exception is reported and the loop goes on.
    int Notify(const TNotifyLinkInfo& Info);
    int PropNotify(TCustomProp* AProp, bool IsBeforeNotify);
    int ControlNotify(TFlexControl* AControl, int ANotify);
    // Tells this link's own handler and every peer that the owner goes away,
    // and drops all entries.
    void DestroyNotify();

    const TNotifyLinkOwner& Owner() const { return FOwner; }
    int Tag() const { return FTag; }
    void setTag(int t) { FTag = t; }
    bool Destroying() const { return FDestroying; }

    TNotifyEvent OnNotify;
    TFreeNotifyEvent OnFreeNotify;

private:
    struct Entry {
        int Count;
        TNotifyLink* Peer;
    };
    Entry* find(TNotifyLink* Peer);
    const Entry* find(TNotifyLink* Peer) const;
    void removeEntry(TNotifyLink* Peer);

    std::vector<Entry> FLinks;
    TNotifyLinkOwner FOwner;
    int FTag = 0;
    bool FDestroying = false;
};
