#!/usr/bin/env python3
"""tools/setup on apt layouts other than this machine's, without touching the machine.

Each row is a folder of apt configuration, apt's downloaded release files and the release's
name. The script runs whole, with dpkg-query and apt-get replaced by fakes that report every
package installed (or the row's missing ones) and record what they are asked; the deb-src
entries it writes are read back by the real apt, offline, as the targets apt would fetch.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SETUP = os.path.join(ROOT, "tools", "setup")
ARCHIVE = "http://mirror.example/debian"
SECURITY = "http://mirror.example/debian-security"
SIGNED = "/usr/share/keyrings/debian-archive-keyring.gpg"

FAKE_DPKG_QUERY = """#!/bin/sh
for p; do
  case "$p" in -*) continue ;; esac
  case " $FAKE_MISSING " in *" $p "*) ;; *) echo "$p install ok installed" ;; esac
done
"""
FAKE_APT_GET = """#!/bin/sh
echo "$*" >>"$FAKE_APT_LOG"
case " $* " in *" update "*) [ -z "$FAKE_UPDATED_LISTS" ] || cp "$FAKE_UPDATED_LISTS"/* "$QUILLON_APT_LISTS" ;; esac
exit "${FAKE_APT_STATUS:-0}"
"""
FAKE_SUDO = '#!/bin/sh\nexec "$@"\n'


def deb822(types, suites, uri=ARCHIVE, extra=""):
    return f"Types: {types}\nURIs: {uri}\nSuites: {suites}\nComponents: main\nSigned-By: {SIGNED}\n{extra}"


def release(suite, codename):
    return f"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA512\n\nOrigin: Debian\nSuite: {suite}\nCodename: {codename}\n"


# apt's release files of a machine on bookworm, as the real archive names them.
BOOKWORM_LISTS = {
    "mirror.example_debian_dists_bookworm_InRelease": release("stable", "bookworm"),
    "mirror.example_debian_dists_bookworm-updates_InRelease": release("stable-updates", "bookworm-updates"),
}
SOURCES_INDEX = {"mirror.example_debian_dists_bookworm_main_source_Sources.lz4": ""}
KEY_BLOCK = "Signed-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n mDMEY\n -----END PGP PUBLIC KEY BLOCK-----\n"
THIRD_PARTY = "deb [signed-by=/usr/share/keyrings/vendor.gpg] https://vendor.example/apt vendor main\n"


@dataclass
class Layout:
    name: str
    apt: dict  # files under the apt folder
    derived: set  # "deb-src URI suite component" as apt reads the written entries
    lists: dict = field(default_factory=lambda: dict(BOOKWORM_LISTS))
    lists_after_update: dict = field(default_factory=dict)
    codename: str = "bookworm"
    cached: tuple = ()  # source packages already fetched
    missing: tuple = ()  # packages not installed
    apt_status: int = 0
    apt_calls: tuple = ("update",)  # apt-get's commands, in order
    keeps: tuple = ()  # texts the written entries keep as they stood
    says: str = ""  # in setup's errors


def targets(*suites, uri=ARCHIVE):
    return {f"deb-src {uri}/ {suite} main" for suite in suites}


LAYOUTS = [
    Layout("deb822 naming the codename, a comment inside a stanza, security left out",
           {"sources.list.d/debian.sources":
                "Types: deb\n# taken from a snapshot\nURIs: " + ARCHIVE + "\nSuites: bookworm bookworm-updates\n"
                "Components: main\nSigned-By: " + SIGNED + "\n\n" + deb822("deb", "bookworm-security", SECURITY)},
           targets("bookworm", "bookworm-updates"), keeps=("Signed-By: " + SIGNED,)),
    Layout("deb822 naming the suite alias",
           {"sources.list.d/debian.sources":
                deb822("deb", "stable stable-updates") + "\n" + deb822("deb", "stable-security", SECURITY)},
           targets("stable", "stable-updates")),
    Layout("one-line naming the suite alias, a third party beside it",
           {"sources.list": f"deb {ARCHIVE} stable main\ndeb {SECURITY} stable-security main\n" + THIRD_PARTY},
           targets("stable")),
    Layout("the alias is known only once apt has fetched its release files",
           {"sources.list": f"deb {ARCHIVE} stable main\n"},
           targets("stable"), lists={}, lists_after_update=BOOKWORM_LISTS, apt_calls=("update", "update")),
    Layout("one-line with options, spaced brackets and a comment",
           {"sources.list.d/debian.list":
                f"deb [arch=amd64 signed-by={SIGNED}] {ARCHIVE} bookworm main  # the release\n"
                f"deb [ arch=amd64 ] {ARCHIVE} bookworm-updates main\n"},
           targets("bookworm", "bookworm-updates"), keeps=(f"[arch=amd64 signed-by={SIGNED}]", "[ arch=amd64 ]")),
    Layout("lower-case deb822 field names and a key block",
           {"sources.list.d/debian.sources":
                f"types: deb\nuris: {ARCHIVE}\nsuites: bookworm\ncomponents: main\nenabled: yes\n" + KEY_BLOCK},
           targets("bookworm"), keeps=(KEY_BLOCK.split("\n", 1)[1],)),
    Layout("a deb-src stanza switched off is no entry",
           {"sources.list.d/debian.sources":
                deb822("deb", "bookworm") + "\n" + deb822("deb-src", "bookworm", extra="Enabled: no\n")},
           targets("bookworm")),
    Layout("a binary stanza switched off gives nothing",
           {"sources.list.d/debian.sources": deb822("deb", "bookworm-updates", extra="enabled: No\n"),
            "sources.list": f"deb {ARCHIVE} bookworm main\n"},
           targets("bookworm")),
    Layout("a commented deb-src line is no entry",
           {"sources.list": f"deb {ARCHIVE} bookworm main\n# deb-src {ARCHIVE} bookworm main\n"},
           targets("bookworm")),
    Layout("a deb-src entry of another archive is not the release's",
           {"sources.list": f"deb {ARCHIVE} bookworm main\ndeb-src {SECURITY} bookworm-security main\n"},
           targets("bookworm")),
    Layout("an enabled deb-src line is enough",
           {"sources.list": f"deb {ARCHIVE} bookworm main\ndeb-src {ARCHIVE} bookworm main\n"},
           set(), lists={**BOOKWORM_LISTS, **SOURCES_INDEX}, apt_calls=()),
    Layout("a stanza of both types is enough; its index is fetched once",
           {"sources.list.d/debian.sources": deb822("deb deb-src", "stable")},
           set()),
    Layout("nothing of the release: said, and setup still succeeds",
           {"sources.list": THIRD_PARTY, "sources.list.d/debian.sources": deb822("deb", "trixie")},
           set(), apt_calls=(), says="no apt entry of the release"),
    Layout("no codename: said, and setup still succeeds",
           {"sources.list": f"deb {ARCHIVE} bookworm main\n"},
           set(), codename="", apt_calls=(), says="no apt entry of the release"),
    Layout("sources already fetched need no entry",
           {"sources.list": THIRD_PARTY}, set(), cached=("libjpeg-turbo", "benchmark"), apt_calls=()),
    Layout("a missing package is installed, the sources fetched before",
           {"sources.list": THIRD_PARTY}, set(), cached=("libjpeg-turbo", "benchmark"),
           missing=("nasm",), apt_calls=("update", "install")),
    Layout("an update that fails is said, not a failure, when nothing is missing",
           {"sources.list": f"deb {ARCHIVE} bookworm main\n"}, targets("bookworm"),
           apt_status=100, says="apt-get update failed"),
]


def write_tree(folder, files):
    for name, text in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def apt_targets(parts):
    """The source targets the real apt reads from the entries setup wrote."""
    out = subprocess.run(["apt-get", "-o", "Dir::Etc::SourceList=/dev/null", "-o", f"Dir::Etc::SourceParts={parts}",
                          "-o", f"Dir::State::Lists={parts}", "indextargets", "--no-release-info",
                          "--format", "$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)"],
                         capture_output=True, text=True, check=True)
    return set(filter(None, out.stdout.splitlines()))


@dataclass
class Outcome:
    status: int
    errors: str
    apt_calls: list  # apt-get's command lines
    targets: set  # as apt reads the written entries
    text: str  # of the written entries


def make_fakes(folder):
    for name, text in (("dpkg-query", FAKE_DPKG_QUERY), ("apt-get", FAKE_APT_GET), ("sudo", FAKE_SUDO)):
        write_tree(folder, {name: text})
        os.chmod(os.path.join(folder, name), 0o755)


def run_setup(row, bin_dir):
    with tempfile.TemporaryDirectory(prefix=f"setup_sources_{os.getpid()}_") as scratch:
        apt, lists, updated, cache, written = (os.path.join(scratch, d) for d in ("apt", "lists", "updated", "cache", "written"))
        for d in (apt + "/sources.list.d", lists, updated, cache, written):
            os.makedirs(d)
        write_tree(apt, row.apt)
        write_tree(lists, row.lists)
        write_tree(updated, row.lists_after_update)
        for package in row.cached:
            write_tree(cache, {f"{package}/{package}_1.0-1.dsc": ""})
        write_tree(scratch, {"os-release": f"ID=debian\nVERSION_CODENAME={row.codename}\n", "apt.log": ""})
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], QUILLON_APT_DIR=apt,
                   QUILLON_APT_LISTS=lists, QUILLON_OS_RELEASE=os.path.join(scratch, "os-release"),
                   QUILLON_DEBIAN_SOURCE_CACHE=cache, FAKE_APT_LOG=os.path.join(scratch, "apt.log"),
                   FAKE_APT_STATUS=str(row.apt_status), FAKE_MISSING=" ".join(row.missing),
                   FAKE_UPDATED_LISTS=updated if row.lists_after_update else "")
        run = subprocess.run([SETUP], env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        with open(os.path.join(scratch, "apt.log")) as f:
            calls = f.read().splitlines()
        text = ""
        parts = os.path.join(apt, "sources.list.d")
        for name in sorted(os.listdir(parts)):
            if name.startswith("quillon-src."):
                shutil.copy(os.path.join(parts, name), written)
                with open(os.path.join(parts, name)) as f:
                    text += f.read()
        return Outcome(run.returncode, run.stderr, calls, apt_targets(written) if text else set(), text)


class SetupSourcesTest(unittest.TestCase):
    def test_layouts(self):
        with tempfile.TemporaryDirectory(prefix=f"setup_fakes_{os.getpid()}_") as bin_dir:
            make_fakes(bin_dir)
            with ThreadPoolExecutor(max_workers=4) as pool:  # each run waits on its processes
                outcomes = list(pool.map(lambda row: run_setup(row, bin_dir), LAYOUTS))
        for row, got in zip(LAYOUTS, outcomes):
            with self.subTest(row.name):
                self.assertEqual(got.status, 0, got.errors)
                self.assertIn(row.says, got.errors)
                commands = tuple(next(w for w in c.split() if not w.startswith("-")) for c in got.apt_calls)
                self.assertEqual(commands, row.apt_calls, got.apt_calls)
                if row.missing:
                    self.assertTrue(got.apt_calls[-1].endswith(" ".join(row.missing)), got.apt_calls)
                self.assertEqual(got.targets, row.derived, got.text)
                for kept in row.keeps:
                    self.assertIn(kept, got.text)


if __name__ == "__main__":
    sys.exit(unittest.main())
