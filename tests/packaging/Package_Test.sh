#!/usr/bin/env bash
# The Debian package as a user meets it. It is packed from the build folder
# (or taken from $WELDAR_DEB), must pass lintian without errors, and is
# unpacked into a temporary root. There the installed programs run as a user
# who cannot write beside them, with a home of its own ("nobody" when the test
# runs as root, else the developer's account with the bin folder read-only),
# and as root, who could: each keeps its app folder in the user's data folder,
# creates and compiles a project there, and nothing is written beside the
# executable.
#
# Usage: Package_Test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The package.
if [ -n "${WELDAR_DEB:-}" ]; then
  deb=$WELDAR_DEB
else
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/pack/weldar_*.deb)
fi
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# lintian: no errors (warnings are shown, not fatal).
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"

# Installed into a root of its own.
root=$work/root
dpkg -x "$deb" "$root"
chmod 755 "$root"
bin=$root/usr/bin
for p in weldar-cli weldar-sim Ethernet_Update TCP_GZ001_Update; do
  [ -x "$bin/$p" ] || fail "$p is not installed"
done
for f in usr/share/man/man1/weldar-cli.1.gz usr/share/man/man1/TCP_GZ001_Update.1.gz \
  usr/share/doc/weldar/copyright usr/share/weldar/LANGUAGE/English.lng; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)

# Root runs the programs as "nobody" too; a developer's own account runs them
# as itself, with the installed bin folder made read-only.
me=$(id -un)
if [ "$(id -u)" = 0 ]; then
  user=nobody
else
  user=$me
  chmod a-w "$bin"
fi

# Runs PROGRAM as USER with HOME and any other VAR=VALUE given, in a clean
# environment.
run_as() {
  local user=$1 home=$2 program=$3
  shift 3
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
    vars+=("$1")
    shift
  done
  local prefix=()
  if [ "$user" != "$me" ]; then
    prefix=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups --inh-caps=-all)
  fi
  "${prefix[@]}" env -i PATH=/usr/bin:/bin HOME="$home" "${vars[@]}" "$program" "$@"
}
cli_as() {
  local user=$1 home=$2
  shift 2
  run_as "$user" "$home" "$bin/weldar-cli" "$@"
}

# A user who cannot write beside the program, with and without XDG_DATA_HOME;
# then root, who could write there but must not in an installed program.
check_user() {
  local user=$1 home=$2 data=$3
  shift 3
  mkdir -p "$home"
  [ "$user" = "$me" ] || chown "$user" "$home"
  if [ "$user" != root ] && run_as "$user" "$home" /usr/bin/touch "$bin/probe" 2>/dev/null; then
    fail "$user can write beside the program: the test proves nothing"
  fi

  local version
  version=$(cli_as "$user" "$home" "$@" --version)
  echo "$version"
  grep -qxF "app folder: $data (user data folder)" <<<"$version" || fail "$user: --version names another folder"

  local project
  project=$(cli_as "$user" "$home" "$@" new-project Plant)
  [ "$project" = "$data/PROJECTS/Plant" ] || fail "$user: project made in '$project'"
  cli_as "$user" "$home" "$@" pargen-new "$project" >/dev/null
  cli_as "$user" "$home" "$@" compile "$project"
  [ -s "$project/bin/bank.bin" ] || fail "$user: no bank file"
  for sub in MASTER PROJECTS LANGUAGE; do
    [ -d "$data/$sub" ] || fail "$user: $data/$sub missing"
  done
  # The new app folder took the English file that comes with the program.
  cmp -s "$data/LANGUAGE/English.lng" "$root/usr/share/weldar/LANGUAGE/English.lng" ||
    fail "$user: no English language file in $data/LANGUAGE"
  [ "$(stat -c %U "$data/PROJECTS/Plant/bin/bank.bin")" = "$user" ] || fail "files not owned by $user"
}

check_user "$user" "$work/home-user" "$work/home-user/.local/share/weldar"
mkdir -p "$work/xdg" && chown "$user" "$work/xdg"
check_user "$user" "$work/home-user2" "$work/xdg/weldar" XDG_DATA_HOME="$work/xdg"
if [ "$me" = root ]; then
  check_user root "$work/home-root" "$work/home-root/.local/share/weldar"
fi

# The option and the environment variable still win.
mkdir -p "$work/chosen" && chown "$user" "$work/chosen"
out=$(cli_as "$user" "$work/home-user" WELDAR_APP_FOLDER="$work/chosen" --version)
grep -qxF "app folder: $work/chosen (WELDAR_APP_FOLDER)" <<<"$out" || fail "WELDAR_APP_FOLDER: $out"
out=$(cli_as "$user" "$work/home-user" WELDAR_APP_FOLDER="$work/elsewhere" --app-folder "$work/chosen" --version)
grep -qxF "app folder: $work/chosen (--app-folder)" <<<"$out" || fail "--app-folder: $out"

# The configurator itself starts as that user and keeps its folder there too.
if [ -x "$bin/weldar" ]; then
  home=$work/home-gui
  mkdir -p "$home" && chown "$user" "$home"
  run_as "$user" "$home" "$bin/weldar" QT_QPA_PLATFORM=offscreen --quit-after-start
  [ -d "$home/.local/share/weldar/PROJECTS" ] || fail "weldar made no app folder in the user's data folder"
fi

after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") || true
  fail "something was written into the installed tree"
fi
echo "installed package: app folder in the user's data folder, nothing written beside the program"
