#pragma once
// Loopback sockets of the connection tests (the kit's and the simulator's).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A TCP socket bound to a free loopback port, which *port receives.
inline int BoundSocket(int* port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof(address);
    bind(s, (sockaddr*)&address, sizeof(address));
    getsockname(s, (sockaddr*)&address, &length);
    *port = ntohs(address.sin_port);
    return s;
}

// A free port on the loopback interface.
inline int FreePort()
{
    int port = 0;
    close(BoundSocket(&port));
    return port;
}

inline bool Accepts(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(port);
    bool accepted = connect(s, (sockaddr*)&address, sizeof(address)) == 0;
    close(s);
    return accepted;
}

// True once a peer that is starting accepts connections on the port (within
// five seconds).
inline bool AwaitListener(int port)
{
    for (int i = 0; i < 500; ++i, usleep(10000))
        if (Accepts(port))
            return true;
    return false;
}
