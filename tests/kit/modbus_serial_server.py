#!/usr/bin/python3
"""A Modbus serial peer for the kit's tests, on a pseudo-terminal.

modbus_serial_server.py DEVICE rtu|ascii
    serves unit 1 on DEVICE with the RTU or the ASCII framing: 50 coils (on
    at multiples of 4), 50 discrete inputs (on at even addresses), 50 holding
    registers (3000 + address) and 50 input registers (4000 + address), from 0.
"""
import sys


def serve(device, framing):
    from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
    from pymodbus.server import StartSerialServer
    from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

    unit = ModbusSlaveContext(
        co=ModbusSequentialDataBlock(0, [i % 4 == 0 for i in range(50)]),
        di=ModbusSequentialDataBlock(0, [i % 2 == 0 for i in range(50)]),
        hr=ModbusSequentialDataBlock(0, [3000 + i for i in range(50)]),
        ir=ModbusSequentialDataBlock(0, [4000 + i for i in range(50)]),
        zero_mode=True)
    StartSerialServer(context=ModbusServerContext(slaves={1: unit}, single=False),
                      framer=ModbusAsciiFramer if framing == "ascii" else ModbusRtuFramer,
                      port=device, baudrate=115200)


if __name__ == "__main__":
    serve(sys.argv[1], sys.argv[2])
