#pragma once
// Loopback sockets of the kit's connection tests.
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
