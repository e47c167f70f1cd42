#pragma once
// The link to a simulated panel: the project's program built for the host
// runs in live mode as a process of its own (a fault in a user's handler ends
// that process, not the environment). The link starts it, reads its screen
// and its tags' values from the standard output, its log from the standard
// error, and writes touches and forced values to its standard input.
//
// The program's messages: "hello WIDTH HEIGHT COUNT" and COUNT lines
// "tag NAME" once; "frame WIDTH HEIGHT" followed by WIDTH*HEIGHT*3 bytes of
// RGB rows; "values V0 ... V(COUNT-1)"; "error TEXT" for a refused command.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

struct TSimulatorLaunch {
    QString Program;
    QStringList Arguments;
    QString Folder;                          // the working folder (empty: ours)
    QProcessEnvironment Environment;         // empty: ours
};

enum class TSimulatorState { ssIdle, ssRunning, ssEnded, ssCrashed };

// A value as a user types it for a tag: decimal, or hexadecimal with "0x",
// with an optional sign, from -2147483648 to 4294967295 (the tag keeps its
// 32 bits). Blanks around it are allowed; anything else gives nothing.
std::optional<qint64> SimulatorTagValue(const QString& text);

class TSimulatorLink {
public:
    TSimulatorLink();
    ~TSimulatorLink();
    TSimulatorLink(const TSimulatorLink&) = delete;
    TSimulatorLink& operator=(const TSimulatorLink&) = delete;

    // Starts the program (a running one is killed first); what the last run
    // showed is forgotten.
    void start(const TSimulatorLaunch& launch);
    // Asks the program to quit and kills it when it has not ended 500 ms later.
    void stop();

    TSimulatorState state() const { return FState; }
    // How the run ended, for the user: "ended (exit code 0)", "crashed:
    // Segmentation fault", "stopped: ..." (empty while it runs).
    const QString& endText() const { return FEndText; }
    QSize panelSize() const { return FPanelSize; }
    const QImage& frame() const { return FFrame; }
    const QStringList& tagNames() const { return FTagNames; }
    const QList<qint64>& values() const { return FValues; }
    const QStringList& log() const { return FLog; }
    // The program's process id while it runs (0 otherwise).
    qint64 processId() const;

    // Touches in panel pixels, and a forced tag value; nothing is sent when
    // the program does not run.
    void press(int x, int y);
    void move(int x, int y);
    void release();
    void force(const QString& name, qint64 value);

    std::function<void()> onTags;                      // the tags' names are known
    std::function<void()> onFrame;                     // a new frame()
    std::function<void()> onValues;                    // new values()
    std::function<void(const QString&)> onLog;         // a line of the standard error
    std::function<void(const QString&)> onError;       // a refused command, or a broken stream
    std::function<void(const QString&)> onEnded;       // endText()

private:
    void forgetRun();
    void connectProcess(QProcess* process);
    void readOutput();
    void readLog(bool all);
    bool takeMessage();
    bool takeLine(const QByteArray& line);
    bool takeHello(const QList<QByteArray>& words);
    bool takeFrameHeader(const QList<QByteArray>& words);
    bool takeValues(const QList<QByteArray>& words);
    void takeFramePixels();
    bool fail(const QString& reason);
    void finished(int exitCode, bool crashed);
    void send(const QByteArray& command);
    void discardProcess();

    std::unique_ptr<QProcess> FProcess;
    QTimer FKillTimer;
    TSimulatorState FState = TSimulatorState::ssIdle;
    QString FEndText;
    QString FFailure;        // why the link stopped the program (cannot start, a broken stream)
    bool FQuitAsked = false;
    QByteArray FOutput;      // standard output not yet taken
    QByteArray FLogPart;     // standard error after its last line break
    qsizetype FFrameBytes = 0;    // pixel bytes the current frame still waits for
    int FTagsToCome = 0;
    bool FHelloSeen = false;
    QSize FPanelSize;
    QImage FFrame;
    QImage FIncoming;        // the frame whose pixels are being read
    QStringList FTagNames;
    QList<qint64> FValues;
    QStringList FLog;
};
