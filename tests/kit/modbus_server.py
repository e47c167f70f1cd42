#!/usr/bin/python3
"""A Modbus TCP peer for the kit's tests, on 127.0.0.1.

modbus_server.py PORT          serves unit 1: 100 coils (on at multiples of 3),
                               100 discrete inputs (on at odd addresses),
                               100 holding registers (1000 + address) and
                               100 input registers (2000 + address), from 0;
                               and the holding registers 40001 (401) and
                               40002 (402) that the test project's device uses
modbus_server.py PORT silent   accepts connections and never answers
"""
import socket
import sys
import time


def serve(port):
    from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                    ModbusSlaveContext, ModbusSparseDataBlock)
    from pymodbus.server import StartTcpServer

    unit = ModbusSlaveContext(
        co=ModbusSequentialDataBlock(0, [i % 3 == 0 for i in range(100)]),
        di=ModbusSequentialDataBlock(0, [i % 2 == 1 for i in range(100)]),
        hr=ModbusSparseDataBlock({**{i: 1000 + i for i in range(100)}, 40001: 401, 40002: 402}),
        ir=ModbusSequentialDataBlock(0, [2000 + i for i in range(100)]),
        zero_mode=True)
    StartTcpServer(context=ModbusServerContext(slaves={1: unit}, single=False),
                   address=("127.0.0.1", port), allow_reuse_address=True)


def silent(port):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(4)
    held = []
    while True:
        held.append(listener.accept()[0])
        time.sleep(0.01)


if __name__ == "__main__":
    (silent if sys.argv[2:] == ["silent"] else serve)(int(sys.argv[1]))
