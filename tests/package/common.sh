# Shared by the package tests. Each test works in one temporary folder of its own, removed at
# the end, and never writes anywhere else: HOME and the caches point into it as well.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/depthweave-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"
jobs=${DEPTHWEAVE_TEST_JOBS:-2}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Copies the source tree (without build folders and version control) to a folder whose path
# holds a space, inside folder (default: the test's own), and prints that folder.
copy_source() {  # source [folder]
  local copy="${2:-$work}/source with space"
  mkdir -p "$copy"
  tar -C "$1" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$copy" -xf -
  echo "$copy"
}

# Configures and builds the program alone (no tests, no benchmarks), as a user would, or only
# the targets named after --target.
build_program() {  # source build generator [--target TARGET...]
  local source=$1 build=$2 generator=$3
  shift 3
  cmake -S "$source" -B "$build" -G "$generator" -DDEPTHWEAVE_TESTS=OFF -DDEPTHWEAVE_BENCH=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configuring with $generator"; }
  cmake --build "$build" -j "$jobs" "$@" >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; fail "building with $generator"; }
}

# An installed tree: the files a user expects, a program that runs, and drive D: on the
# installed samples (a picture put only there shows in the browser).
check_installed() {  # prefix-folder man-page-name
  local prefix=$1 man_page=$2 f
  for f in bin/depthweave share/depthweave/samples/sphere.rle "share/man/man1/$man_page" \
    share/applications/org.depthweave.depthweave.desktop \
    share/metainfo/org.depthweave.depthweave.metainfo.xml \
    share/icons/hicolor/scalable/apps/depthweave.svg \
    share/bash-completion/completions/depthweave share/zsh/vendor-completions/_depthweave \
    share/doc/depthweave/copyright share/doc/depthweave/changelog.Debian.gz; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
  done
  for size in 16 32 48 64 128 256; do
    f="$prefix/share/icons/hicolor/${size}x${size}/apps/depthweave.png"
    [ -f "$f" ] || fail "the ${size}x${size} icon is not installed"
    # Width and height: the big-endian words at bytes 16..23 of the PNG header.
    [ "$(od -An -tu1 -j16 -N8 "$f" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')" = \
      "$size $size" ] || fail "the ${size}x${size} icon is not ${size} pixels square"
  done
  local version
  version=$("$prefix/bin/depthweave" --version) || fail "the installed program does not run"
  [ "$version" = "depthweave $EXPECTED_VERSION" ] || fail "--version says '$version'"
  "$prefix/bin/depthweave" info "$prefix/share/depthweave/samples/sphere.rle" >"$work/info.txt" ||
    fail "info on an installed sample: $(cat "$work/info.txt")"
  grep -q '^Checksum: *valid' "$work/info.txt" || fail "an installed sample is not valid"

  cp "$prefix/share/depthweave/samples/sphere.rle" "$prefix/share/depthweave/samples/onlyhere.rle"
  printf 'd<F2>\n' >"$work/browse.txt"
  (cd "$work" && "$prefix/bin/depthweave" replay browse.txt --snapshots shots >/dev/null) ||
    fail "replay with the installed program"
  local last
  last=$(ls "$work/shots"/[0-9]*.txt | sort | tail -1)
  grep -q 'ONLYHERE.RLE' "$last" || fail "drive D: is not the installed samples folder"
  rm -rf "$work/shots" "$prefix/share/depthweave/samples/onlyhere.rle"
}

# `cmake --install` under a prefix whose path holds a space, into a DESTDIR: nothing lands
# outside DESTDIR, and the installed tree passes check_installed.
check_cmake_install() {  # build
  local prefix="$work/prefix with space" destdir="$work/dest dir"
  DESTDIR="$destdir" cmake --install "$1" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }
  [ ! -e "$prefix" ] || fail "cmake --install wrote outside DESTDIR"
  check_installed "$destdir$prefix" depthweave.1
}
