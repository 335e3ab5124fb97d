"""The Dask example on a running cluster: a scheduler and two workers
started as their commands (Debian's dask-scheduler and dask-worker, which run
/usr/bin/python3 and find the package on the PYTHONPATH they are given), on
the loopback interface, and the example given the scheduler's address."""
import json
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

import pytest

pytest.importorskip("distributed")

EXAMPLE = Path(__file__).resolve().parent.parent.parent / "examples" / "dask_batch.py"


def command(name):
    """Debian's command, or the same module run by this interpreter."""
    found = shutil.which(name)
    module = {"dask-scheduler": "distributed.cli.dask_scheduler",
              "dask-worker": "distributed.cli.dask_worker"}[name]
    return [found] if found else [sys.executable, "-m", module]


def test_the_example_runs_on_a_scheduler_address(tmp_path):
    address_file = tmp_path / "scheduler.json"
    started = []
    try:
        started.append(subprocess.Popen(
            command("dask-scheduler") + ["--host", "127.0.0.1", "--port", "0",
                                         "--dashboard-address", ":0",
                                         "--scheduler-file", str(address_file)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=tmp_path))
        deadline = time.monotonic() + 60
        while not address_file.exists():
            assert time.monotonic() < deadline, "the scheduler did not start"
            time.sleep(0.2)
        started.append(subprocess.Popen(
            command("dask-worker") + ["--scheduler-file", str(address_file), "--nworkers", "2",
                                      "--nthreads", "1", "--host", "127.0.0.1",
                                      "--no-dashboard"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=tmp_path,
            env=os.environ))
        address = json.loads(address_file.read_text())["address"]
        done = subprocess.run([sys.executable, str(EXAMPLE), "--scheduler", address,
                               "--signals", "120", "--samples", "256", "--harmonic-limit", "33",
                               "--block", "20"], capture_output=True, text=True, timeout=240)
        assert done.returncode == 0, done.stdout + done.stderr
        assert f"on {address}:" in done.stdout
        assert "all 11520 outputs are this process's, bit for bit" in done.stdout
    finally:
        for process in reversed(started):
            process.terminate()
        for process in reversed(started):
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
