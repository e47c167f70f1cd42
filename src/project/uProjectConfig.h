#pragma once
// The project options' text rules: boolean texts, and the value rules the
// configuration dialog applies to its fields before storing them (times
// entered in seconds are stored in milliseconds).
#include <QString>
#include <QStringList>
#include <optional>

namespace ProjectConfig {

// "True" / "False".
QString BoolText(bool value);
// "True"/"False" in any letter case, or a number (non-zero is true); otherwise nothing.
std::optional<bool> ParseBool(const QString& text);
// A decimal number with "." (or ","); otherwise nothing.
std::optional<double> ParseDecimal(const QString& text);

// Screen refresh period, ms: not a number or outside 100..3000 gives 100.
int RefreshTime(const QString& text);
// Blink cycle, ms: not a number gives 500; below the refresh time gives the refresh time.
int BlinkCycle(const QString& text, int refreshTimeMs);
// Reconnection interval, ms: not a number gives 5000.
int ReconnectionInterval(const QString& text);
// Watchdog time-out from seconds: not a number counts as 4; <= 0 is off (0);
// 1..50 gives seconds x 1000; above 50 gives 4000.
int WatchDogTimeout(const QString& seconds);
// Watchdog reset interval from seconds: not a number counts as 1; <= 0 gives
// 1000; otherwise seconds x 1000, or the time-out / 4 when that is not below the time-out.
int WatchDogClear(const QString& seconds, int timeoutMs);
// Modbus TCP master/slave time-out from seconds: not a number counts as 60;
// <= 0 gives 0; below 10 or above 10000 gives 60000; otherwise seconds x 1000.
int MTCPTimeout(const QString& seconds);
// NTP zone, hours: not a number gives 100.0.
double NTPZone(const QString& text);
// NTP period: not a number gives 100.
int NTPPeriod(const QString& text);

// User flash sizes: counts 0..1792 of 4 KB units, one list entry per count.
constexpr int UserFlashMax = 1792;
QString UserFlashLabel(int count);  // "0 KB", "4 KB", "8 KB", ..., "1 MB", ..., "7 MB"
QStringList UserFlashEntries();
int UserFlashSize(int index);  // the chosen entry's count, clamped to the list

int StartupDelay(const QString& text);  // not a number: 100
int LcdAutoOff(const QString& text);    // not a number or negative: 30
int Brightness(const QString& text);    // not a number: 180
int BeepFreq(const QString& text);      // not a number: 800
int BeepDuration(const QString& text);  // not a number: 100
// Characters outside blank ! # $ ( ) [ ] { } + , - . 0-9 = @ A-Z _ a-z ~ become "_".
QString PicturesFolder(const QString& text);
// "Use New Ladder Implementation": 1 when checked, else 0.
int LadderVersion(bool checked);
// Milliseconds shown as whole seconds.
int DisplaySeconds(int ms);

} // namespace ProjectConfig
