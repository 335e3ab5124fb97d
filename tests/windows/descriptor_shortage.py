#!/usr/bin/env python3
"""The stress host on a wineserver that runs out of file descriptors.

    descriptor_shortage.py WINE WINESERVER SESSION_PREFIX WORK_DIR HOST [ARGS...]

Under Wine every handle, thread and mapped file of every Windows process is
a descriptor in the wineserver, so a server at its descriptor limit makes
CreateThread, LoadLibrary and the like fail. This starts a server of its own
(a private prefix next to the session's, sharing its drive_c, so the shared
server is never touched), lets its services settle, lowers the server's soft
limit to leave FREE_DESCRIPTORS descriptors free, and runs the host, which
must report the shortage as an infrastructure failure by name, with exit
status 2, and no failure of the DLL.

FREE_DESCRIPTORS: measured with Wine 8.0, a host needs about 17 to 24 free
descriptors to start and load the DLL and about one more for each thread it
runs; the stress host runs 64 at once, so 40 lets it start and makes its
threads fail part way.
"""
import os
import re
import resource
import shutil
import subprocess
import sys
import time

FREE_DESCRIPTORS = 40
# Wine's services start and stop for a moment after the first process; the
# server's descriptors count is read once it has held still this long.
SETTLE_SECONDS = 1.0
SETTLE_LIMIT_SECONDS = 30.0


def private_prefix(session_prefix, prefix):
    """A prefix of its own (its own server) on the session prefix's files."""
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.join(prefix, "dosdevices"))
    for name in [".update-timestamp", "system.reg", "user.reg", "userdef.reg"]:
        shutil.copy2(os.path.join(session_prefix, name), prefix)
    os.symlink(os.path.join(os.path.abspath(session_prefix), "drive_c"),
               os.path.join(prefix, "dosdevices", "c:"))
    os.symlink("/", os.path.join(prefix, "dosdevices", "z:"))


def server_pid(prefix):
    """The wineserver of prefix: the process whose working directory is the
    server directory Wine names after the prefix's device and inode."""
    st = os.stat(prefix)
    suffix = "/server-%x-%x" % (st.st_dev, st.st_ino)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{entry}/cwd").endswith(suffix):
                return int(entry)
        except OSError:
            pass
    return None


def descriptors(pid):
    return {int(fd) for fd in os.listdir(f"/proc/{pid}/fd")}


def soft_limit_leaving(pid, free):
    """The soft limit below which exactly `free` descriptor numbers are unused."""
    used = descriptors(pid)
    limit, unused = 0, 0
    while True:
        if limit not in used:
            if unused == free:
                return limit
            unused += 1
        limit += 1


def main():
    wine, wineserver, session_prefix, work_dir, host = sys.argv[1:6]
    host_args = sys.argv[6:]
    prefix = os.path.join(work_dir, "wineprefix-descriptor-shortage")
    env = dict(os.environ, WINEPREFIX=prefix)
    private_prefix(session_prefix, prefix)

    def raise_soft_limit():
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    log = open(os.path.join(work_dir, "wineserver-descriptor-shortage.log"), "w")
    subprocess.run([wineserver, "-p"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                   stderr=log, preexec_fn=raise_soft_limit, check=True)
    try:
        pid, deadline = None, time.monotonic() + 10
        while pid is None and time.monotonic() < deadline:
            pid = server_pid(prefix)
            time.sleep(0.05)
        if pid is None:
            sys.exit("descriptor_shortage: no wineserver found for " + prefix)
        # The session's services start with its first process.
        subprocess.run([wine, host, "print"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=log, check=True, timeout=120)
        count, still_since, deadline = len(descriptors(pid)), time.monotonic(), \
            time.monotonic() + SETTLE_LIMIT_SECONDS
        while time.monotonic() - still_since < SETTLE_SECONDS and time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(descriptors(pid))
            if now != count:
                count, still_since = now, time.monotonic()
        hard = resource.prlimit(pid, resource.RLIMIT_NOFILE)[1]
        limit = soft_limit_leaving(pid, FREE_DESCRIPTORS)
        resource.prlimit(pid, resource.RLIMIT_NOFILE, (limit, hard))
        print(f"wineserver {pid}: {count} descriptors open, soft limit lowered to {limit} "
              f"({FREE_DESCRIPTORS} free)")
        run = subprocess.run([wine, host] + host_args, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=300)
        resource.prlimit(pid, resource.RLIMIT_NOFILE, (hard, hard))
    finally:
        subprocess.run([wineserver, "-k"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                       stderr=log)
        subprocess.run([wineserver, "-w"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                       stderr=log)
    print(run.stdout, end="")

    problems = []
    if run.returncode != 2:
        problems.append(f"exit status {run.returncode}, want 2 (stopped by the system)")
    named = re.findall(r"^INFRASTRUCTURE FAILURE: (\w+) failed .*: error \d+ (ERROR_\w+)",
                       run.stdout, re.M)
    if not named:
        problems.append("no infrastructure failure reported with its call and error name")
    if re.search(r"^FAILED", run.stdout, re.M):
        problems.append("the shortage was reported as a failure of the DLL")
    for problem in problems:
        print("descriptor_shortage: " + problem, file=sys.stderr)
    if not problems:
        print("descriptor_shortage: reported by name: " +
              ", ".join(f"{call} {error}" for call, error in named))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
