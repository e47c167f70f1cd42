#pragma once
// The current panel model's profile: document size, orientations, interfaces,
// CPU type and download interface.
#include "project/uConsts.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class TIniObject;

class TPadDriver {
public:
    explicit TPadDriver(const QString& APadType);  // SetPadType, then SetOrient(hoPortrait)
    ~TPadDriver();

    void SetPadType(const QString& dt);
    void SetOrient(THMIOrient ho);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool HiColor2() const { return FHiColor2; }
    const QString& PadType() const { return FPadType; }
    THMIOrient Orient() const { return FOrient; }
    const QSet<THMIOrient>& OrientSet() const { return FOrientSet; }
    TDownloadInterface DefaultDownloadInterface() const { return FDefaultDownloadInterface; }
    int Sabrix() const { return FSabrix; }

    QString GetProtocols() const;
    QString GetInterfaces() const;
    // "TCPIP" among the interfaces (any letter case): the panel has Ethernet.
    bool HasEthernet() const;
    int TotalDownloadInterfaces() const;
    int CPUType() const;
    int ExternalFlashSizeMB() const;
    bool ModelNameIsValid() const;
    QString Text() const;
    QStringList ReadData(const QString& ASection) const;
    QString IniName() const;
    TIniObject* DriverIni() const { return FDriverIni.get(); }

private:
    int bix() const;
    bool isEarlierGeneration() const;
    bool usbSelected() const;
    // A system settings section's lines, read on first use and kept.
    static const QStringList& cachedSystemLines(QStringList& lines, bool& read, const QString& section);

    std::unique_ptr<TIniObject> FDriverIni;
    int FWidth = 240;
    int FHeight = 320;
    bool FHiColor2 = false;
    QString FPadType;
    THMIOrient FOrient = hoPortrait;
    QSet<THMIOrient> FOrientSet;
    TDownloadInterface FDefaultDownloadInterface = diEthernet;
    int FSabrix = 0;
    mutable QStringList FDualInterface;
    mutable bool FDualInterfaceRead = false;
    // Models of the earlier hardware generation (system section "EarlierGeneration").
    mutable QStringList FEarlierGeneration;
    mutable bool FEarlierGenerationRead = false;
};
