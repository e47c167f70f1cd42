// Two-sided notification links.
#include "document/uFlexPropKinds.h"
#include "document/uNotifyLink.h"
#include "project/uErrors.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <stdexcept>

// Subscribing b twice raises its count to 2 but keeps a single back link, and each notify call
// returns the number of distinct subscribers reached, throwing ones included.
TEST(NotifyLink, CountsSubscriptionsAndHandlersCalled)
{
    TPropList owner(nullptr);
    TCustomProp* prop = new TIntProp(&owner, QStringLiteral("Value"));
    TNotifyLink a(&owner), b(&owner), c(&owner), d(&owner);
    int calls = 0;
    TNotifyLinkInfo seen;
    // Records the last info delivered and checks that the sender is always a.
    auto handler = [&](TNotifyLink*, TNotifyLink* source, const TNotifyLinkInfo& info) {
        ++calls;
        seen = info;
        EXPECT_EQ(source, &a);
    };
    b.OnNotify = handler;
    c.OnNotify = [](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo&) { throw std::runtime_error("boom"); };
    d.OnNotify = handler;
    a.Subscribe(&b);
    a.Subscribe(&b);
    a.Subscribe(&c);
    a.Subscribe(&d);
    EXPECT_EQ(a.SubscribeCount(&b), 2);
    EXPECT_EQ(b.SubscribeCount(&a), 0);  // the back entry does not notify
    EXPECT_EQ(b.LinkCount(), 1);
    // b holds only the back entry for a, so its own notify reaches nobody.
    EXPECT_EQ(b.Notify({ncInfo}), 0);

    // the throwing handler counts, and the loop goes on to d
    EXPECT_EQ(a.PropNotify(prop, true), 3);
    EXPECT_EQ(calls, 2);
    // PropNotify with true sends ncPropBeforeChanged with the property attached.
    EXPECT_EQ(seen.Code, ncPropBeforeChanged);
    EXPECT_EQ(seen.Prop, prop);
    // ControlNotify passes its number through as the info's Notify field.
    EXPECT_EQ(a.ControlNotify(nullptr, 5), 3);
    EXPECT_EQ(seen.Notify, 5);

    // The first unsubscribe only lowers b's count to 1, so three links are still reached; the
    // second removes the link on both sides.
    a.Unsubscribe(&b);
    EXPECT_EQ(a.PropNotify(prop, false), 3);
    a.Unsubscribe(&b);
    EXPECT_EQ(b.LinkCount(), 0);
    EXPECT_EQ(a.PropNotify(prop, false), 2);
}

TEST(NotifyLink, DestroyNotifyTellsPeersAndDetaches)
{
    TPropList owner(nullptr);
    QStringList freed;  // outlives b, whose destruction reports too
    TNotifyLink b(&owner);
    b.OnFreeNotify = [&](TNotifyLink*, TNotifyLink*) { freed << "b"; };
    {
        TNotifyLink a(&owner);
        a.OnFreeNotify = [&](TNotifyLink*, TNotifyLink*) { freed << "a"; };
        a.Subscribe(&b);
        b.Subscribe(&a);
    }  // destroying a notifies itself, then b
    EXPECT_EQ(freed, QStringList({"a", "b"}));
    EXPECT_EQ(b.LinkCount(), 0);
    EXPECT_EQ(b.Notify({ncInfo}), 0);
}

// A link without an owner is refused in the constructor with this exact message; ADD_FAILURE runs
// only if construction succeeds.
TEST(NotifyLink, OwnerMustExist)
{
    try {
        TNotifyLink link(static_cast<TPropList*>(nullptr));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Owner must exist");
    }
}
