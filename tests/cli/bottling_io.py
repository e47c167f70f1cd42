#!/usr/bin/python3
"""The Bottling example's I/O modules on 127.0.0.1, for the simulator's tests.

bottling_io.py PORT line COILS_FILE   the line module (unit 1): discrete inputs
                                      1 (the stop push button, normally
                                      closed) and 4 (the emergency stop) on;
                                      after every write of coils, the first
                                      eight coils go to COILS_FILE as "0"/"1"
bottling_io.py PORT tank LEVEL        the tank module (unit 1): input register
                                      0 (the level) holds LEVEL; the type-code
                                      registers 200 to 207 take writes
"""
import os
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartTcpServer


class LoggedCoils(ModbusSequentialDataBlock):
    def __init__(self, path):
        super().__init__(0, [False] * 300)
        self.path = path

    def setValues(self, address, values):
        super().setValues(address, values)
        text = "".join("1" if v else "0" for v in self.getValues(0, 8))
        with open(self.path + ".new", "w") as f:
            f.write(text + "\n")
        os.replace(self.path + ".new", self.path)


def blocks(kind, argument):
    zeros = [0] * 300
    if kind == "line":
        inputs = [i in (1, 4) for i in range(300)]
        return dict(co=LoggedCoils(argument), di=ModbusSequentialDataBlock(0, inputs),
                    hr=ModbusSequentialDataBlock(0, zeros), ir=ModbusSequentialDataBlock(0, zeros))
    registers = [int(argument)] + [0] * 299
    return dict(co=ModbusSequentialDataBlock(0, [False] * 300), di=ModbusSequentialDataBlock(0, [False] * 300),
                hr=ModbusSequentialDataBlock(0, zeros), ir=ModbusSequentialDataBlock(0, registers))


if __name__ == "__main__":
    port, kind, argument = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    unit = ModbusSlaveContext(zero_mode=True, **blocks(kind, argument))
    StartTcpServer(context=ModbusServerContext(slaves={1: unit}, single=False),
                   address=("127.0.0.1", port), allow_reuse_address=True)
