#pragma once
// A reference run of a ladder program for the execution tests: walks the
// ladder tree itself, scan by scan, over a table of tag values, with the tag
// run time's rules (edges seen for one scan, set and reset latches, pulses
// that end with the scan after the one that started them) and the catalogue
// blocks' documented behaviour. It never looks at generated C, so the two can
// be compared.
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class TLadderCoil;
class TLadderContact;
class TLadderFunctionBlock;
class TLadderJump;
class TLadderList;
class TLadderNode;
class TLadderRung;

class TLadderInterpreter {
public:
    // AFlagStyle: set, reset and pulse coils keep their state in tag flags.
    TLadderInterpreter(const TLadderList& AList, const QStringList& ATags, bool AFlagStyle);

    // A value that arrives between two scans (a device read, a screen entry).
    void set(const QString& ATag, int AValue);
    int value(const QString& ATag) const;
    // One scan of the program; ATick is the panel's 10 ms tick count.
    void scan(unsigned long ATick);

private:
    enum TLatch { lNone, lSet, lReset };
    struct TTag {
        int value = 0;
        int scanValue = 0;  // the value at the start of the current scan
        bool rising = false, falling = false;
        TLatch latch = lNone;
        bool pulse = false, pulseAged = false;
        bool pRequest = false, pRequestLast = false, nRequest = false, nRequestLast = false;
        bool flowLast = false;  // the power flow of the last flag-style pulse coil
    };
    // What a block keeps from scan to scan.
    struct TBlockState {
        bool last = false, lastDown = false, q = false, timing = false;
        unsigned long start = 0;
    };
    // How an output coil writes: plainly, or as a pulse after an edge contact.
    enum TCoilMode { cmWrite, cmPulse };

    bool evalSeries(const TLadderNode& ABlock, bool en);
    bool evalParallel(const TLadderNode& ABlock, bool en);
    bool evalRung(const TLadderRung& ARung);
    bool evalContact(const TLadderContact& AContact, bool en);
    void evalCoil(const TLadderCoil& ACoil, bool en);
    bool evalJump(const TLadderJump& AJump, bool en);
    bool evalBlock(const TLadderFunctionBlock& ABlock, bool en);
    bool output(const TLadderFunctionBlock& ABlock, bool AQ, bool en);
    bool evalTimer(const QString& AName, TBlockState& s, const TLadderFunctionBlock& ABlock, bool en);
    bool evalCounter(const QString& AName, TBlockState& s, const TLadderFunctionBlock& ABlock, bool en);
    bool evalArithmetic(const QString& AName, const TLadderFunctionBlock& ABlock, bool en);

    // Marks the output coils that follow an edge contact in their rung.
    void markEdgeCoils(const TLadderNode& ANode, int& AEdge, bool AIsRung);
    void markEdgeCoilUse(const TLadderNode& ANode, int& AEdge);

    TTag& tag(const QString& AName);
    int pin(const TLadderFunctionBlock& ABlock, const QString& APin);
    void writePin(const TLadderFunctionBlock& ABlock, const QString& APin, int AValue);
    void write(TTag& ATag, int AValue) { ATag.value = AValue; }
    void startPulse(TTag& ATag);
    void flagPulse(TTag& ATag, bool AFlow, bool AEdge, bool APositive);
    void scanBegin();
    void scanEnd();

    std::vector<const TLadderRung*> FRungs;
    QStringList FLabels;  // the trimmed label of every rung, by rung
    QHash<QString, TTag> FTags;
    std::map<const TLadderCoil*, TCoilMode> FCoilModes;
    std::map<const TLadderFunctionBlock*, TBlockState> FBlocks;
    bool FFlagStyle;
    int FNextRung = 0;
    unsigned long FTick = 0;
};
