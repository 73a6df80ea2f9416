"""A trace line of Wine's that reaches cmake/wine-stderr-filter in two reads
is taken out whole, and the bytes before it pass on at once.

    python3 split_trace_test.py <cmake/wine-stderr-filter> <scratch directory>

The first write ends with the first two digits of a trace line's thread
number. Seeing the line before them on the filter's output shows that the
filter has read that write (one write of a few bytes into a pipe is read
whole), so the rest of the trace line comes in a later read.
"""
import os
import subprocess
import sys

filter_script, scratch = sys.argv[1], sys.argv[2]
os.makedirs(scratch, exist_ok=True)
started = os.path.join(scratch, "started")
if os.path.exists(started):
    os.remove(started)

run = subprocess.Popen(["perl", filter_script, "program.exe", started],
                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
run.stdin.write(b"own line\n00")
run.stdin.flush()
seen = b""
while b"own line\n" not in seen:
    chunk = os.read(run.stdout.fileno(), 4096)
    if not chunk:
        sys.exit(f"the filter ended after {seen!r}")
    seen += chunk
run.stdin.write(b'24:trace:loaddll:build_module Loaded L"Z:\\\\bin\\\\program.exe" at 0: native\n'
                b"the rest, 00ff")
run.stdin.close()
seen += run.stdout.read()
status = run.wait()

problems = []
if seen != b"own line\nthe rest, 00ff":
    problems.append(f"passed on {seen!r}")
if not os.path.exists(started):
    problems.append("did not see the program loaded")
if status != 0:
    problems.append(f"ended with status {status}")
if problems:
    sys.exit("wine-stderr-filter, a trace line split over two reads: " + "; ".join(problems))
