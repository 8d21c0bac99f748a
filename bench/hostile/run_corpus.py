#!/usr/bin/python3
"""Runs hostile_files over every file of a folder, going on past a crash or a hang, and
tells what it found:

  run_corpus.py DRIVER CORPUS_FOLDER FOUND_FOLDER [SECONDS_PER_FILE]

A file that ends the driver (a sanitizer report, a signal) or keeps it longer than
SECONDS_PER_FILE is copied into FOUND_FOLDER with the report beside it; the run goes on
with the next file in a new process."""
import os
import shutil
import subprocess
import sys
import threading
import time


def run_batch(driver, batch, env, limit):
    """Runs the driver over the batch; ends it when one file takes longer than `limit`."""
    proc = subprocess.Popen([driver] + batch, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                            text=True, errors="replace")
    out, err = [], []
    last = [time.time()]

    def pump(stream, lines, is_err):
        for line in stream:
            lines.append(line.rstrip("\n"))
            if is_err and line.startswith("file "):
                last[0] = time.time()

    threads = [threading.Thread(target=pump, args=(proc.stdout, out, False)),
               threading.Thread(target=pump, args=(proc.stderr, err, True))]
    for t in threads:
        t.start()
    timed_out = False
    while proc.poll() is None:
        if time.time() - last[0] > limit:
            proc.kill()
            timed_out = True
            break
        time.sleep(0.05)
    proc.wait()
    for t in threads:
        t.join()
    return out, err, timed_out, proc.returncode


def main():
    driver, corpus, found = sys.argv[1], sys.argv[2], sys.argv[3]
    limit = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    files = sorted(os.path.join(corpus, n) for n in os.listdir(corpus))
    os.makedirs(found, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
               ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:allocator_may_return_null=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    outcomes = {"read": 0, "refused": 0, "stopped": 0, "laid": 0}
    slow, faults = [], []
    started = time.time()
    at = 0
    while at < len(files):
        batch = files[at:at + 200]
        out, err, timed_out, returncode = run_batch(driver, batch, env, limit)
        done = 0
        for line in out:
            parts = line.split("\t")
            if len(parts) < 3:
                continue
            done += 1
            word = parts[2].split(" ")[0]
            outcomes[word] = outcomes.get(word, 0) + 1
            ms = int(parts[0].split(" ")[0])
            if ms > 1000:
                slow.append((ms, parts[1], parts[2][:80]))
        if returncode == 0 and not timed_out:
            at += len(batch)
            continue
        culprit = batch[done] if done < len(batch) else batch[-1]
        summary = [l for l in err if "SUMMARY" in l or "runtime error" in l or "ERROR:" in l]
        kind = "hang (over %g s)" % limit if timed_out else (summary[0] if summary else "exit %d" % returncode)
        faults.append((culprit, kind))
        shutil.copy(culprit, found)
        with open(os.path.join(found, os.path.basename(culprit) + ".report.txt"), "w") as f:
            f.write("\n".join(err[-400:]))
        at += done + 1
    print("files run: %d in %.0f s" % (len(files), time.time() - started))
    print("outcomes: " + ", ".join("%s %d" % kv for kv in sorted(outcomes.items())))
    print("faults (crash, sanitizer report or hang): %d" % len(faults))
    for culprit, kind in faults:
        print("  %s: %s" % (os.path.basename(culprit), kind[:160]))
    print("files over one second: %d" % len(slow))
    for ms, path, outcome in sorted(slow, reverse=True)[:20]:
        print("  %6d ms %s %s" % (ms, os.path.basename(path), outcome))


if __name__ == "__main__":
    main()
