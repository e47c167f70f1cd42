#!/usr/bin/env python3
"""Stand-in peers of zapload's tests.

  tftp   a TFTP server that takes one write request and can lose packets
         itself, fall silent, refuse with an ERROR packet, ignore options
         or let a stranger's datagrams reach the client;
  panel  a panel in boot mode: waits for the magic packet, asks for its
         address by BOOTP, checks the answer, takes the address and then
         takes the image by TFTP as above;
  wake   a panel that has its address and a TFTP server of its own (a
         real one beside it): the wake-up and the BOOTP exchange only.

Each prints "ready" once it listens, "ok ..." when it did its part, and
"FAIL ..." (exit code 1) when the other side broke the protocol.
"""
import argparse
import os
import socket
import struct
import subprocess
import sys
import time

OP_WRQ, OP_DATA, OP_ACK, OP_ERROR, OP_OACK = 2, 3, 4, 5, 6


def say(text):
    print(text, flush=True)


def fail(text):
    say("FAIL " + text)
    sys.exit(1)


def numbers(text):
    return {int(n) for n in text.split(",") if n} if text else set()


def ack(block):
    return struct.pack("!HH", OP_ACK, block & 0xFFFF)


def parse_wrq(packet):
    parts = packet[2:].split(b"\0")
    name, mode = parts[0].decode(), parts[1].decode().lower()
    options = {}
    for i in range(2, len(parts) - 1, 2):
        if parts[i]:
            options[parts[i].decode().lower()] = parts[i + 1].decode()
    return name, mode, options


def tftp_socket(args):
    listen = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listen.bind((args.addr, args.port))
    return listen


def serve_tftp(args, listen):
    listen.settimeout(args.life)
    packet, client = listen.recvfrom(65536)
    if struct.unpack("!H", packet[:2])[0] != OP_WRQ:
        fail("the first packet is not a write request")
    name, mode, options = parse_wrq(packet)
    if mode != "octet":
        fail("mode " + mode)
    transfer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    transfer.bind((args.addr, 0))
    transfer.settimeout(args.life)
    if args.error:
        code, message = args.error.split(":", 1)
        transfer.sendto(struct.pack("!HH", OP_ERROR, int(code)) + message.encode() + b"\0", client)
        say("ok refused")
        return
    block_size = 512
    if "blksize" in options and not args.ignore_options:
        block_size = min(int(options["blksize"]), args.max_blksize)
        transfer.sendto(struct.pack("!H", OP_OACK) + b"blksize\0" + str(block_size).encode() + b"\0", client)
    else:
        transfer.sendto(ack(0), client)
    receive(args, transfer, client, name, block_size)


def receive(args, transfer, client, name, block_size):
    drop_data, drop_ack = numbers(args.drop_data), numbers(args.drop_ack)
    stranger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    data, expected = bytearray(), 1
    while True:
        packet, sender = transfer.recvfrom(65536)
        if sender != client:
            fail("data from a stranger %s" % (sender,))
        op, block = struct.unpack("!HH", packet[:4])
        if op != OP_DATA:
            fail("opcode %d during the transfer" % op)
        if block == (expected - 1) & 0xFFFF:
            transfer.sendto(ack(block), client)  # our ACK was lost: repeat it
            continue
        if block != expected & 0xFFFF:
            fail("block %d where %d was due" % (block, expected & 0xFFFF))
        if expected in drop_data:
            drop_data.discard(expected)  # lost on the way in
            continue
        if expected == args.stray_at:
            args.stray_at = -1
            # A stranger acknowledges the block and a malformed datagram comes
            # from the transfer's own port; the real ACK is lost. The client
            # must resend the block.
            stranger.sendto(ack(expected), client)
            transfer.sendto(b"\x00", client)
            continue
        if args.silent_after is not None and expected > args.silent_after:
            time.sleep(args.life)
            return
        data += packet[4:]
        if expected in drop_ack:
            drop_ack.discard(expected)  # lost on the way out
        else:
            transfer.sendto(ack(expected), client)
        if len(packet) - 4 < block_size:
            break
        expected += 1
    with open(os.path.join(args.dir, name), "wb") as out:
        out.write(data)
    say("ok received %d bytes in blocks of %d" % (len(data), block_size))
    # Stay a moment for a repeated last DATA whose ACK was lost.
    transfer.settimeout(1.0)
    try:
        while True:
            transfer.recvfrom(65536)
            transfer.sendto(ack(expected), client)
    except socket.timeout:
        pass


def bootp_request(mac, xid):
    # op, htype, hlen, hops, xid, secs, flags (broadcast), ciaddr..giaddr,
    # chaddr (16), sname (64), file (128), vendor area with the magic cookie.
    fixed = struct.pack("!BBBBIHH", 1, 1, 6, 0, xid, 0, 0x8000) + b"\0" * 16
    chaddr = mac + b"\0" * 10
    vendor = bytes([99, 130, 83, 99, 255]) + b"\0" * 59
    return fixed + chaddr + b"TOLVEK".ljust(64, b"\0") + b"\0" * 128 + vendor


def ip_bytes(text):
    return socket.inet_aton(text)


def await_magic(args, mac):
    wake = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    wake.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    wake.bind(("", 9))
    wake.settimeout(args.life)
    say("ready")
    wanted = b"\xff" * 6 + mac * 16
    seen = 0
    while True:
        packet, _ = wake.recvfrom(2048)
        if packet != wanted:
            fail("a magic packet that is not for us: " + packet.hex())
        seen += 1
        if seen > args.ignore_magic:
            say("ok magic packet %d" % seen)
            return


def ask_address(args, mac):
    client = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    client.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    client.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, args.dev.encode())
    client.bind(("", 68))
    server = ("255.255.255.255", 67)
    foreign_xid, own_xid = 0x0BADF00D, 0x5A17E001
    # A stranger's request and a malformed datagram: neither may be answered.
    client.sendto(bootp_request(b"\x02\x00\x00\x00\x00\x01", foreign_xid), server)
    client.sendto(b"\x01\x01\x06", server)
    client.settimeout(1.0)
    for _ in range(5):
        client.sendto(bootp_request(mac, own_xid), server)
        try:
            while True:
                reply = client.recv(2048)
                if len(reply) < 236 or reply[0] != 2:
                    continue
                xid = struct.unpack("!I", reply[4:8])[0]
                if xid == foreign_xid:
                    fail("the stranger's request was answered")
                if xid == own_xid:
                    return check_reply(args, mac, reply)
        except socket.timeout:
            continue
    fail("no BOOTP reply")


def check_reply(args, mac, reply):
    if reply[28:34] != mac:
        fail("reply for another MAC")
    if reply[16:20] != ip_bytes(args.expect_ip):
        fail("yiaddr " + socket.inet_ntoa(reply[16:20]))
    if reply[20:24] != ip_bytes(args.host):
        fail("siaddr " + socket.inet_ntoa(reply[20:24]))
    if reply[236:242] != bytes([99, 130, 83, 99, 1, 4]) or reply[242:246] != ip_bytes(args.netmask):
        fail("vendor area " + reply[236:250].hex())
    say("ok bootp reply " + args.expect_ip)


def be_panel(args):
    mac = bytes.fromhex(args.mac.replace(":", ""))
    # The TFTP server listens from the start, so that the write request that
    # follows the BOOTP reply finds it; it takes the first request only.
    args.addr = ""
    listen = tftp_socket(args)
    await_magic(args, mac)
    ask_address(args, mac)
    subprocess.run(["ip", "addr", "add", args.expect_ip + "/24", "dev", args.dev], check=True)
    args.addr = args.expect_ip
    serve_tftp(args, listen)


def be_waking_panel(args):
    mac = bytes.fromhex(args.mac.replace(":", ""))
    await_magic(args, mac)
    ask_address(args, mac)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=["tftp", "panel", "wake"])
    parser.add_argument("--dir", required=True)
    parser.add_argument("--life", type=float, default=30.0)
    parser.add_argument("--addr", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=69)
    parser.add_argument("--drop-data", default="")
    parser.add_argument("--drop-ack", default="")
    parser.add_argument("--stray-at", type=int, default=-1)
    parser.add_argument("--silent-after", type=int)
    parser.add_argument("--error")
    parser.add_argument("--ignore-options", action="store_true")
    parser.add_argument("--max-blksize", type=int, default=65464)
    parser.add_argument("--mac")
    parser.add_argument("--dev")
    parser.add_argument("--host")
    parser.add_argument("--expect-ip")
    parser.add_argument("--netmask", default="255.255.255.0")
    parser.add_argument("--ignore-magic", type=int, default=0)
    args = parser.parse_args()
    try:
        if args.role == "tftp":
            listen = tftp_socket(args)
            say("ready")
            serve_tftp(args, listen)
        elif args.role == "panel":
            be_panel(args)
        else:
            be_waking_panel(args)
    except socket.timeout:
        fail("timed out")


main()
