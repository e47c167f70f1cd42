/*
 * Decides, when a project is opened with LCD auto-off set to 0, whether to remind the user and
 * whether to postpone the reminder, using a date stored in the user settings.
 */
#include "project/uBacklightReminder.h"

#include "project/ULang.h"
#include "project/uIniObject.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

namespace {

const QString Section = QStringLiteral("System");
const QString Key = QStringLiteral("CheckLcdAutoOff");
const QString DateFormat = QStringLiteral("yyyy/MM/dd");

} // namespace

bool RemindOfBacklight(const TProject& AProject, TIniObject& AUserSettings, IUserDialogs& ADialogs,
                       const QDate& AToday)
{
    if (AProject.iCfgLcdAutoOff != 0)
        return false;
    QDate due = QDate::fromString(AUserSettings.ReadString(Section, Key, QString()), DateFormat);
    if (!due.isValid())
        due = AToday.addDays(-9);
    if (AToday < due)
        return false;
    const QString question = LangStr(QStringLiteral("Main.MsgLcdAutoOff1")) + QStringLiteral("\r\n") +
                             LangStr(QStringLiteral("Main.MsgLcdAutoOff2"));
    if (ADialogs.question(question) == TDialogAnswer::Yes)
        return true;
    // This runs only when the reminder is at least 8 days overdue. Answering Yes stores today plus
    // 90 days; answering No stores today, so the next open reminds again but without asking about
    // postponing.
    if (due.daysTo(AToday) > 7) {
        const bool postpone = ADialogs.question(LangStr(QStringLiteral("Main.MsgStopCheck30Days"))) == TDialogAnswer::Yes;
        AUserSettings.WriteString(Section, Key, (postpone ? AToday.addDays(90) : AToday).toString(DateFormat));
    }
    return false;
}
