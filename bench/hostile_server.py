#!/usr/bin/env python3
"""A broken or hostile configuration server on 127.0.0.1, for bench/hostile.sh.

Usage: hostile_server.py MODE PORTFILE
Writes the port it listens on to PORTFILE, then answers every GET:
  bigline  a 50 MiB first line (with its length announced)
  binary   1 MiB of random bytes without a line break
  endless  an endless body, as fast as the connection takes it
  drip     one byte every 100 ms of an announced 2,000
  headers  endless header lines
"""
import os
import socket
import sys
import threading
import time

MODE, PORTFILE = sys.argv[1], sys.argv[2]

# Made before the port is announced, so that the time to make them is not
# counted as the game's.
BODY = b""
if MODE == "bigline":
    BODY = b"A" * (50 << 20) + b"\r\nh\r\nx\r\n1000\r\n1000000\r\n1000000\r\n10000000\r\n"
elif MODE == "binary":
    BODY = os.urandom(2 << 20).replace(b"\n", b"").replace(b"\r", b"")[: 1 << 20]


def answer(conn):
    try:
        data = b""
        while b"\r\n\r\n" not in data:
            more = conn.recv(4096)
            if not more:
                return
            data += more
        ok = b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
        if MODE in ("bigline", "binary"):
            conn.sendall(ok + b"Content-Length: %d\r\n\r\n" % len(BODY))
            conn.sendall(BODY)
        elif MODE == "endless":
            conn.sendall(ok + b"Connection: close\r\n\r\n")
            chunk = b"Pellam " * 9000 + b"\r\n"
            while True:
                conn.sendall(chunk)
        elif MODE == "drip":
            conn.sendall(ok + b"Content-Length: 2000\r\n\r\n")
            while True:
                conn.sendall(b"a")
                time.sleep(0.1)
        elif MODE == "headers":
            conn.sendall(ok)
            i = 0
            while True:
                conn.sendall(b"X-Filler-%d: %s\r\n" % (i, b"y" * 1000))
                i += 1
    except OSError:
        pass
    finally:
        conn.close()


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    with open(PORTFILE + ".tmp", "w") as f:
        f.write(str(server.getsockname()[1]))
    os.rename(PORTFILE + ".tmp", PORTFILE)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=answer, args=(conn,), daemon=True).start()


main()
