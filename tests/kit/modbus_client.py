#!/usr/bin/python3
"""A Modbus TCP master for the kit's slave tests, on 127.0.0.1.

modbus_client.py PORT OP...    runs the operations in order and prints one
                               line for each

Operations (A an address, N a count, V a value, U a unit id):
  rc:A:N  rd:A:N  rh:A:N  ri:A:N    read coils, discrete inputs, holding or
                                     input registers: the values, blank-separated
  wc:A:V  wr:A:V                     write a single coil or register: "ok"
  wcs:A:V,V...  wrs:A:V,V...         write multiple coils or registers: "ok"
  unit:U                             the unit id of the following requests
  raw:HEX                            sends the bytes on a new connection and
                                     prints "closed" when the slave drops it,
                                     else "reply" and the answer in hex
A request the slave refuses prints "exception" and the code; one it does not
answer prints "error". An operation prefixed with "2/" goes through a second
connection that is open at the same time as the first.
"""
import socket
import sys


def raw(port, text):
    with socket.create_connection(("127.0.0.1", port), timeout=3) as peer:
        peer.sendall(bytes.fromhex(text))
        try:
            answer = peer.recv(300)
        except (socket.timeout, ConnectionResetError):
            return "closed"
        return "reply " + answer.hex() if answer else "closed"


def request(client, kind, address, argument, unit):
    readers = {"rc": client.read_coils, "rd": client.read_discrete_inputs,
               "rh": client.read_holding_registers, "ri": client.read_input_registers}
    writers = {"wc": lambda a, v, slave: client.write_coil(a, v != 0, slave=slave),
               "wr": client.write_register,
               "wcs": lambda a, v, slave: client.write_coils(a, [x != 0 for x in v], slave=slave),
               "wrs": client.write_registers}
    if kind in readers:
        count = int(argument)
        reply = readers[kind](address, count, slave=unit)
    else:
        values = [int(v) for v in argument.split(",")]
        reply = writers[kind](address, values if kind.endswith("s") else values[0], slave=unit)
    if reply is None or not hasattr(reply, "function_code"):
        return "error"
    if reply.isError():
        code = getattr(reply, "exception_code", None)
        return "exception %d" % code if code is not None else "error"
    if kind in ("rc", "rd"):
        return " ".join(str(int(b)) for b in reply.bits[:count])
    if kind in ("rh", "ri"):
        return " ".join(str(r) for r in reply.registers)
    return "ok"


def run(operations, connect, special):
    """Runs the operations, printing one line for each. connect() makes a
    client (connected on first use); special maps further operation kinds to
    functions of a getter of the client and the operation's argument text,
    which answer the line to print."""
    clients = {}
    unit = 1

    def client(second):
        if second not in clients:
            clients[second] = connect()
            clients[second].connect()
        return clients[second]

    for operation in operations:
        second = operation.startswith("2/")
        kind, _, rest = operation[2 if second else 0:].partition(":")
        if kind == "unit":
            unit = int(rest)
            continue
        if kind in special:
            print(special[kind](lambda: client(second), rest), flush=True)
            continue
        address, _, argument = rest.partition(":")
        try:
            print(request(client(second), kind, int(address), argument, unit), flush=True)
        except Exception:   # pymodbus reports a missing answer as an exception
            print("error", flush=True)
    for each in clients.values():
        each.close()


def main(port, operations):
    from pymodbus.client import ModbusTcpClient

    run(operations, lambda: ModbusTcpClient("127.0.0.1", port=port, timeout=2, retries=0),
        {"raw": lambda client, text: raw(port, text)})


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2:])
