#pragma once
// The reminder when a project is opened whose LCD backlight never turns off
// (auto-off time 0): asked at most until the user postpones it, and again
// from the reminder date kept in the user settings ("System" /
// "CheckLcdAutoOff", "yyyy/MM/dd").
#include <QDate>

class IUserDialogs;
class TIniObject;
class TProject;

// Asks when the reminder is due; true when the user wants to open the
// project configuration now.
bool RemindOfBacklight(const TProject& AProject, TIniObject& AUserSettings, IUserDialogs& ADialogs,
                       const QDate& AToday);
