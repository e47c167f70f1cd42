#!/usr/bin/python3
"""A Modbus RTU or ASCII master for the kit's serial slave tests.

modbus_serial_client.py rtu|ascii DEVICE OP...
    runs the operations in order on DEVICE (19200 baud) and prints one line
    for each

Operations: those of modbus_client.py (one connection), and these, which
print "reply" and the unit id and PDU of the answer in hex, "none" when
nothing came within half a second, or "damaged" and the bytes when the
answer's check is wrong:
  frame:HEX     sends the unit id and PDU given in hex, framed with its check
  bad:HEX       the same with a wrong CRC or LRC
  raw:HEX       sends the bytes as given
  long          sends a frame longer than any request
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modbus_client import run  # noqa: E402


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lrc(data):
    return -sum(data) & 0xFF


def framed(framing, body, damaged=False):
    if framing == "rtu":
        crc = crc16(body) ^ (0x5A5A if damaged else 0)
        return body + bytes([crc & 0xFF, crc >> 8])
    check = lrc(body) ^ (0x5A if damaged else 0)
    return b":" + (body + bytes([check])).hex().upper().encode() + b"\r\n"


def unframed(framing, data):
    """The unit id and PDU of an answer, None when its framing is wrong."""
    if framing == "rtu":
        return data[:-2] if len(data) > 2 and framed("rtu", data[:-2]) == data else None
    try:
        body = bytes.fromhex(data[1:-2].decode())
    except ValueError:
        return None
    return body[:-1] if len(body) > 1 and framed("ascii", body[:-1]) == data else None


def exchange(port, framing, data):
    """Sends the bytes and reads the answer up to 50 ms of silence."""
    port.reset_input_buffer()
    port.write(data)
    port.flush()
    timeout = port.timeout
    port.timeout = 0.5
    answer = port.read(1)
    port.timeout = 0.05
    more = answer
    while more:
        more = port.read(600)
        answer += more
    port.timeout = timeout
    if not answer:
        return "none"
    body = unframed(framing, answer)
    return "reply " + body.hex() if body is not None else "damaged " + answer.hex()


def too_long(framing):
    return bytes([1] * 600) if framing == "rtu" else b":" + b"01" * 300 + b"\r\n"


def main(framing, device, operations):
    from pymodbus.client import ModbusSerialClient
    from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

    def connect():
        return ModbusSerialClient(device, framer=ModbusAsciiFramer if framing == "ascii" else ModbusRtuFramer,
                                  baudrate=19200, timeout=1, retries=0)

    def send(data):
        def operation(client, text):
            master = client()
            master.connect()    # again: pymodbus closes the port when a request goes unanswered
            return exchange(master.socket, framing, data(text))
        return operation

    run(operations, connect, {
        "frame": send(lambda text: framed(framing, bytes.fromhex(text))),
        "bad": send(lambda text: framed(framing, bytes.fromhex(text), True)),
        "raw": send(bytes.fromhex),
        "long": send(lambda text: too_long(framing)),
    })


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
