#!/usr/bin/env python3
"""The replay check: does a change leave the game's behaviour the same, to the byte?

It builds the game at a given commit (in a worktree of its own, kept for the next time) and in
the current tree, plays the corpus of tests/fixtures/replay/ through both headless, and compares
what each run leaves: the trace, the state dump, the log and the screenshots. Both builds read
the same resource folder (the current tree's, unless told otherwise), so a change of art or
stages alone shows no difference.

    tools/replay/replay.py --base REF            compare REF with the current tree
    tools/replay/replay.py --base-quill PATH     ... with a game built elsewhere
    tools/replay/replay.py --self                the current build against itself (repeatable?)

Exit status: 0 when nothing differs, 1 when something does (listed), 2 on a failed build or run.
"""
import argparse
import concurrent.futures
import filecmp
import hashlib
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, "tests", "fixtures", "replay")
OUTPUTS = ["trace.txt", "state.txt", "log.txt"]


def read_cases(corpus, wanted):
    cases = []
    with open(os.path.join(corpus, "cases.txt"), encoding="utf-8") as f:
        for row in f:
            row = row.strip()
            if not row or row.startswith("#"):
                continue
            name, script, frames, ads, now, screen, shots = row.split()
            if wanted and not any(w in name for w in wanted):
                continue
            cases.append({"name": name, "script": script, "frames": frames, "ads": ads, "now": now, "screen": screen,
                          "shots": [] if shots == "-" else shots.split(",")})
    return cases


def build_quill(source, build, build_type):
    """Builds the game's executable; returns its path."""
    if not os.path.exists(os.path.join(build, "build.ninja")):
        subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=" + build_type,
                        "-DQUILL_BUILD_TESTS=OFF", "-DQUILL_BUILD_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() // 2 or 1), "--target", "quill"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "quill")


def prepare_base(ref, cache, build_type):
    """A worktree of ref and its build, both kept under cache by commit."""
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", ref + "^{commit}"], check=True,
                            capture_output=True, text=True).stdout.strip()
    source = os.path.join(cache, "src-" + commit[:12])
    if not os.path.exists(source):
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", source, commit], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return build_quill(source, os.path.join(cache, "build-" + commit[:12] + "-" + build_type), build_type)


def run_case(quill, case, corpus, resources, out):
    """One run of the corpus; its files go to out. Paths are relative, so logs can be compared."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    args = [os.path.abspath(quill), "--headless", "--frames", case["frames"], "--input",
            os.path.join(corpus, case["script"] + ".txt"), "--data", "data", "--resources", resources, "--ads",
            case["ads"], "--now", case["now"], "--screen", case["screen"], "--seed", "1", "--trace", "trace.txt",
            "--state-out", "state.txt", "--log", "log.txt"]
    for f in case["shots"]:
        args += ["--shot", "%s:shot-%s.png" % (f, f)]
    env = dict(os.environ, TZ="UTC")
    r = subprocess.run(args, cwd=out, env=env, capture_output=True, text=True)
    with open(os.path.join(out, "status.txt"), "w", encoding="utf-8") as f:
        f.write("%d\n%s" % (r.returncode, r.stderr))
    return r.returncode


def describe_text_difference(a, b):
    with open(a, encoding="utf-8", errors="replace") as f:
        la = f.read().splitlines()
    with open(b, encoding="utf-8", errors="replace") as f:
        lb = f.read().splitlines()
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else "<end>"
        y = lb[i] if i < len(lb) else "<end>"
        if x != y:
            return "line %d: base %r, current %r" % (i + 1, x[:160], y[:160])
    return "same lines, different bytes"


def compare_case(case, base_out, cur_out):
    """The differences between two runs of a case, as lines."""
    found = []
    files = ["status.txt"] + OUTPUTS + ["shot-%s.png" % f for f in case["shots"]]
    for name in files:
        a, b = os.path.join(base_out, name), os.path.join(cur_out, name)
        if not os.path.exists(a) or not os.path.exists(b):
            if os.path.exists(a) != os.path.exists(b):
                found.append("%s: %s only in %s" % (case["name"], name, "base" if os.path.exists(a) else "current"))
            continue
        if filecmp.cmp(a, b, shallow=False):
            continue
        if name.endswith(".png"):
            found.append("%s: %s differs (sha256 %s / %s)" % (case["name"], name, digest(a), digest(b)))
        else:
            found.append("%s: %s differs at %s" % (case["name"], name, describe_text_difference(a, b)))
    return found


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:12]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    side = p.add_mutually_exclusive_group(required=True)
    side.add_argument("--base", help="commit or branch to compare with")
    side.add_argument("--base-quill", help="a built game to compare with")
    side.add_argument("--self", action="store_true", help="run the current build twice")
    p.add_argument("--quill", help="the current game (default: build it in --build)")
    p.add_argument("--build", default=os.path.join(ROOT, "build"), help="the current tree's build folder")
    p.add_argument("--build-type", default="RelWithDebInfo", help="of the base build (match the current one)")
    p.add_argument("--cache", default=os.path.join(ROOT, "build-replay"), help="base worktrees and builds")
    p.add_argument("--resources", default=os.path.join(ROOT, "resources"), help="read by both builds")
    p.add_argument("--corpus", default=CORPUS)
    p.add_argument("--out", help="where the runs' files go (default: CACHE/runs)")
    p.add_argument("--cases", nargs="*", default=[], help="only cases whose names contain one of these")
    p.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    a = p.parse_args()

    corpus, resources = os.path.abspath(a.corpus), os.path.abspath(a.resources)
    out = os.path.abspath(a.out or os.path.join(a.cache, "runs"))
    cases = read_cases(corpus, a.cases)
    try:
        current = a.quill or build_quill(ROOT, a.build, a.build_type)
        if a.self:
            base = current
        elif a.base_quill:
            base = a.base_quill
        else:
            base = prepare_base(a.base, os.path.abspath(a.cache), a.build_type)
    except subprocess.CalledProcessError as e:
        print("replay: the build failed: %s" % " ".join(e.cmd), file=sys.stderr)
        return 2

    jobs = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for case in cases:
            for label, quill in (("base", base), ("current", current)):
                jobs.append(pool.submit(run_case, quill, case, corpus, resources, os.path.join(out, label, case["name"])))
        statuses = [j.result() for j in jobs]
    differences = []
    for case in cases:
        differences += compare_case(case, os.path.join(out, "base", case["name"]), os.path.join(out, "current", case["name"]))
    failed = [c["name"] for c, s in zip([c for c in cases for _ in (0, 1)], statuses) if s != 0]
    for line in differences:
        print(line)
    if failed:
        print("replay: runs that did not end with status 0: %s (see %s/*/NAME/status.txt)" % (" ".join(sorted(set(failed))), out))
        return 2
    shots = sum(len(c["shots"]) for c in cases)
    print("replay: %d runs, %d screenshots each side: %s" % (len(cases), shots,
          "%d differences" % len(differences) if differences else "no differences"))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
