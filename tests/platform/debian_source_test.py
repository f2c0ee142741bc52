#!/usr/bin/env python3
"""Two clones configured at the same time fetch the same Debian source package into the
machine's shared cache (cmake/QuillonDebianSource.cmake): both must unpack it. apt-get and
dpkg-source are fakes; the first fetch is still running when the second starts."""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FAKE_APT_GET = """#!/bin/sh
sleep 2
echo source >fakepkg_1.0-1.dsc && echo tarball >fakepkg_1.0.orig.tar.gz
"""
FAKE_DPKG_SOURCE = """#!/bin/sh
for last; do :; done
mkdir -p "$last" && touch "$last/CMakeLists.txt"
"""
CONFIGURE = """include({root}/cmake/QuillonDebianSource.cmake)
quillon_debian_source(PACKAGE fakepkg DESTINATION ${{DESTINATION}})
"""


def main():
    with tempfile.TemporaryDirectory(prefix=f"debian_source_{os.getpid()}_") as scratch:
        bin_dir = os.path.join(scratch, "bin")
        os.makedirs(bin_dir)
        for name, text in (("apt-get", FAKE_APT_GET), ("dpkg-source", FAKE_DPKG_SOURCE)):
            with open(os.path.join(bin_dir, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(bin_dir, name), 0o755)
        script = os.path.join(scratch, "configure.cmake")
        with open(script, "w") as f:
            f.write(CONFIGURE.format(root=ROOT))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        runs = []
        for clone in ("first", "second"):
            destination = os.path.join(scratch, clone, "build", "fakepkg", "source")
            runs.append((destination, subprocess.Popen(
                ["cmake", f"-DQUILLON_DEBIAN_SOURCE_CACHE={scratch}/cache", f"-DDESTINATION={destination}",
                 "-P", script], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)))
            time.sleep(0.5)
        failed = 0
        for destination, run in runs:
            output = run.communicate()[0]
            if run.returncode != 0 or not os.path.exists(os.path.join(destination, "CMakeLists.txt")):
                print(f"{destination} not unpacked ({run.returncode}):\n{output}")
                failed = 1
        cache = os.path.join(scratch, "cache")
        if sorted(os.listdir(cache)) != ["fakepkg"] or not os.path.exists(os.path.join(cache, "fakepkg", "fakepkg_1.0-1.dsc")):
            print(f"the cache holds no whole download, or scratch folders are left: {os.listdir(cache)}")
            failed = 1
        print("both clones unpacked the package" if not failed else "FAILED")
        return failed


if __name__ == "__main__":
    sys.exit(main())
