#!/usr/bin/env python3
"""Runs clang-tidy (the tree's .clang-tidy) on the C++ files changed since the merge base with
main, and fails on any finding; --all checks every file instead (about ten seconds of a core
each).

The build's compile database does not serve: it lists the unity batches rather than the files,
and clang cannot read GCC's precompiled header. The check therefore configures a tree of its
own (build-tidy/, or OMK_TIDY_BUILD_DIR) that compiles each file on its own without the
precompiled header. Nothing is built there: only Qt's moc runs, for the targets of the files
checked, since a file may include the moc output of its own classes. A changed header is
checked through the source file of the same name beside it.
"""
import concurrent.futures
import json
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
TIDY = os.environ.get("OMK_TIDY_BUILD_DIR", os.path.join(ROOT, "build-tidy"))
# The cores this process may run on (CI pins it to fewer than the machine has).
JOBS = len(os.sched_getaffinity(0))


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def changed_files():
    """The sources changed since the branch left main, uncommitted changes included; on main
    itself only the uncommitted ones (what a branch brought was checked on the branch, and a
    merge's whole diff would take an hour)."""
    base = None
    for ref in ("main", "origin/main"):
        try:
            base = git("merge-base", "HEAD", ref)
            break
        except subprocess.CalledProcessError:
            continue
    if base is None:
        print("clang-tidy: no main branch here; the last commit's files are checked")
        base = "HEAD~1"
    names = git("diff", "--name-only", "--diff-filter=d", base, "--", "*.cpp", "*.h").split()
    files = set()
    for name in names:
        source = os.path.join(ROOT, os.path.splitext(name)[0] + ".cpp")
        if os.path.isfile(source):
            files.add(source)
    return files


def configure():
    subprocess.run(["cmake", "-S", ROOT, "-B", TIDY, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DOMK_UNITY_BUILD=OFF",
                    "-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON", "-DCCACHE_PROGRAM=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(TIDY, "compile_commands.json"), encoding="utf-8") as f:
        return {entry["file"]: entry for entry in json.load(f)}


def run_moc(entries):
    """Qt's moc for the targets the files belong to (their objects lie in <target>.dir)."""
    infos = set()
    for entry in entries:
        words = entry["command"].split()
        target_dir = os.path.dirname(words[words.index("-o") + 1])
        while target_dir and not target_dir.endswith(".dir"):
            target_dir = os.path.dirname(target_dir)
        info = os.path.join(TIDY, target_dir[:-len(".dir")] + "_autogen.dir", "AutogenInfo.json")
        if target_dir and os.path.isfile(info):
            infos.add(info)
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for done in pool.map(lambda info: subprocess.run(
                ["cmake", "-E", "cmake_autogen", info, "RelWithDebInfo"],
                capture_output=True, text=True), sorted(infos)):
            if done.returncode != 0:
                sys.exit(done.stdout + done.stderr)


# The tree's own headers, not Qt's nor the moc output in the tidy tree.
HEADERS = "^" + ROOT + "/(" + "|".join(["app", "bench", "commercial", "core", "integration",
                                       "journal_utility", "ledger", "platform", "reports",
                                       "shell", "tests"]) + ")/"


def tidy(path):
    # The compiler's warnings are the GCC build's to judge (-Werror there): here they would
    # turn into errors of clang's own.
    done = subprocess.run(["clang-tidy", "-p", TIDY, "--quiet", "--header-filter=" + HEADERS,
                           "--extra-arg=-Wno-error", path], capture_output=True, text=True)
    findings = [line for line in done.stdout.splitlines() if line]
    return path, done.returncode, findings


def main():
    if not os.path.isfile(os.path.join(ROOT, ".clang-tidy")):
        sys.exit("no .clang-tidy")
    entries = configure()
    wanted = set(entries) if "--all" in sys.argv[1:] else changed_files()
    files = sorted(f for f in wanted if f in entries and f.startswith(ROOT + os.sep))
    if not files:
        print("clang-tidy: no changed source files")
        return
    run_moc(entries[f] for f in files)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for path, code, findings in pool.map(tidy, files):
            if code != 0 or findings:
                failed.append(os.path.relpath(path, ROOT))
                print("\n".join(findings))
    print(f"clang-tidy: {len(files)} files checked, {len(failed)} with findings")
    if failed:
        print("Findings in: " + " ".join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
