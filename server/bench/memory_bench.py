#!/usr/bin/env python3
"""Resident memory of zelvana-server (on demand: make bench-server-memory).

Starts the server program on SQLite in a temporary folder (loopback only) with
the catalogue seed, and reads its VmRSS from /proc/<pid>/status:
  1. idle after a first start (the seed loaded into an empty database);
  2. idle after a restart on the same folder (nothing to load);
  3. after bursts of 1,000-row reads (patients, the food index, food_nutrients),
     a few seconds after the last one, and again after a second round of bursts.
Targets: idle after start under 30 MB, back under 35 MB after the bursts.

  server/bench/memory_bench.py BUILD_DIR [--server-bin PATH]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SETTLE_SECONDS = 3  # what a request thread's last work needs to finish


def rss_mb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmRSS")


class Server:
    def __init__(self, binary, data):
        self.proc = subprocess.Popen(
            [binary, "--data", data, "--port", "0", "--quiet", "--seed", os.path.join(SOURCE, "data")],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        line = self.proc.stdout.readline()
        if "serving at" not in line:
            raise RuntimeError(f"server did not start: {line!r}")
        self.base = line.split("serving at ", 1)[1].strip().rstrip("/")
        with open(os.path.join(data, "keys", "publishable.key"), encoding="ascii") as key:
            self.key = key.read().strip()
        self.token = None

    def request(self, method, path, body=None, prefer=None):
        headers = {"apikey": self.key, "Content-Type": "application/json"}
        if self.token:
            headers["Authorization"] = f"Bearer {self.token}"
        if prefer:
            headers["Prefer"] = prefer
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method, headers=headers)
        with urllib.request.urlopen(req, timeout=30) as res:
            text = res.read()
            return json.loads(text) if text else None

    def rss(self):
        return rss_mb(self.proc.pid)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)


def settle(server):
    time.sleep(SETTLE_SECONDS)
    return server.rss()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--server-bin")
    parser.add_argument("--bursts", type=int, default=5)
    args = parser.parse_args()
    binary = args.server_bin or os.path.join(args.build, "server", "zelvana-server")
    data = tempfile.mkdtemp(prefix="zelvana-memory-")
    figures = []
    try:
        server = Server(binary, data)
        figures.append(("idle after a first start (seed loaded)", settle(server)))
        server.token = server.request(
            "POST", "/auth/v1/signup", {"email": "memory@example.com", "password": "Lua1983cao"}
        )["access_token"]
        clinic = server.request(
            "POST", "/rest/v1/rpc/create_clinic", {"p_clinic_name": "Memória", "p_full_name": "Ana", "p_crmv": None}
        )
        patients = [
            {
                "clinic_id": clinic,
                "name": f"Paciente {10000 + i}",
                "species": "gato" if i % 2 else "cao",
                "ideal_weight_kg": 3.5 + i % 40,
                "notes": f"Observações do paciente número {i}",
                "food_restrictions": ["frango"],
            }
            for i in range(1000)
        ]
        server.request("POST", "/rest/v1/patients", patients, prefer="return=minimal")
        pages = [
            f"/rest/v1/patients?select=*&clinic_id=eq.{clinic}&order=name.asc,id.asc&limit=1000",
            "/rest/v1/foods?select=*&active=eq.true&order=name.asc,id.asc&limit=1000",
            "/rest/v1/food_nutrients?select=*&order=food_id.asc,nutrient_code.asc&limit=1000",
            "/rest/v1/food_nutrients?select=*&order=food_id.asc,nutrient_code.asc&limit=1000&offset=30000",
        ]
        for round_number in (1, 2):
            peak = 0.0
            for _ in range(args.bursts):
                for page in pages:
                    rows = server.request("GET", page)
                    assert len(rows) == 1000, page
                    peak = max(peak, server.rss())
            figures.append((f"peak during burst round {round_number}", peak))
            figures.append((f"idle after burst round {round_number}", settle(server)))
        server.stop()

        server = Server(binary, data)
        figures.append(("idle after a restart (nothing to load)", settle(server)))
        server.stop()
    finally:
        shutil.rmtree(data, ignore_errors=True)
    width = max(len(name) for name, _ in figures)
    for name, mb in figures:
        print(f"{name:<{width}}  {mb:6.1f} MB")
    idle = figures[0][1]
    after = max(mb for name, mb in figures if name.startswith("idle after burst"))
    ok = idle < 30 and after < 35
    print(f"targets: idle after start {idle:.1f} < 30 MB, after bursts {after:.1f} < 35 MB: {'met' if ok else 'NOT met'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
