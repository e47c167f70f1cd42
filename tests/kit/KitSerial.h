#pragma once
// Serial lines of the kit's tests: pseudo-terminal pairs made by socat, one
// side for the kit's port, the other for the peer.
#include "KitProcess.h"

extern "C" {
#include "modbus_frame.h"
#include "velmaris.h"
}

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

inline bool HaveSocat() { return system("command -v socat >/dev/null 2>&1") == 0; }

// Two connected pseudo-terminals: a() for the kit's port, b() for the peer.
class PtyPair {
public:
    bool start()
    {
        char folder[] = "/tmp/velmaris-serial-XXXXXX";
        if (!mkdtemp(folder))
            return false;
        m_folder = folder;
        if (!m_socat.start({"socat", "pty,raw,echo=0,link=" + a(), "pty,raw,echo=0,link=" + b()}))
            return false;
        for (int i = 0; i < 500; ++i, usleep(10000))
            if (access(a().c_str(), F_OK) == 0 && access(b().c_str(), F_OK) == 0)
                return true;
        return false;
    }
    ~PtyPair()
    {
        m_socat.stop();
        if (!m_folder.empty()) {
            unlink(a().c_str());
            unlink(b().c_str());
            rmdir(m_folder.c_str());
        }
    }
    std::string a() const { return m_folder + "/a"; }
    std::string b() const { return m_folder + "/b"; }

private:
    std::string m_folder;
    Child m_socat;
};

// The port COM2 of the kit is the pair's a() side.
inline HANDLE OpenPort(const PtyPair& pair, const char* settings)
{
    setenv("VELMARIS_PORT_COM2", pair.a().c_str(), 1);
    return uart_Open(settings);
}

// A frame's body (unit and PDU) framed for RTU or ASCII, with a correct check.
inline std::vector<BYTE> Framed(int protocol, std::vector<BYTE> body)
{
    if (protocol == MB_RTU) {
        WORD crc = mbf_Crc16(body.data(), (int)body.size());
        body.push_back(BYTE(crc));
        body.push_back(BYTE(crc >> 8));
        return body;
    }
    body.push_back(mbf_Lrc(body.data(), (int)body.size()));
    std::string text = ":";
    for (BYTE b : body) {
        char hex[3];
        snprintf(hex, sizeof(hex), "%02X", b);
        text += hex;
    }
    text += "\r\n";
    return std::vector<BYTE>(text.begin(), text.end());
}
