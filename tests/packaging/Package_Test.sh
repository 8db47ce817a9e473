#!/usr/bin/env bash
# The Debian package as a user meets it. It is packed from the build folder
# (or taken from $WELDAR_DEB), must pass lintian without errors, and is
# unpacked into a temporary root. There the installed programs run as a user
# who cannot write beside them ("nobody", with a home of its own) and as root:
# each keeps its app folder in the user's data folder, creates and compiles a
# project there, and nothing is written beside the executable.
#
# Usage: Package_Test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
  usr/share/doc/weldar/copyright; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)

# Runs the installed weldar-cli as USER (nobody or root) with HOME and any
# other variables given, in a clean environment.
cli_as() {
  local user=$1 home=$2
  shift 2
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
    vars+=("$1")
    shift
  done
  if [ "$user" = root ]; then
    env -i PATH=/usr/bin:/bin HOME="$home" "${vars[@]}" "$bin/weldar-cli" "$@"
  else
    setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups --inh-caps=-all \
      env -i PATH=/usr/bin:/bin HOME="$home" "${vars[@]}" "$bin/weldar-cli" "$@"
  fi
}

# A user who cannot write beside the program, with and without XDG_DATA_HOME;
# then root, who could write there but must not in an installed program.
check_user() {
  local user=$1 home=$2 data=$3
  shift 3
  mkdir -p "$home"
  [ "$user" = root ] || chown "$user" "$home"
  if [ "$user" != root ] && setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups \
    touch "$bin/probe" 2>/dev/null; then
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
  if [ "$user" != root ]; then
    [ "$(stat -c %U "$data/PROJECTS/Plant/bin/bank.bin")" = "$user" ] || fail "files not owned by $user"
  fi
}

check_user nobody "$work/home-nobody" "$work/home-nobody/.local/share/weldar"
mkdir -p "$work/xdg" && chown nobody "$work/xdg"
check_user nobody "$work/home-nobody2" "$work/xdg/weldar" XDG_DATA_HOME="$work/xdg"
check_user root "$work/home-root" "$work/home-root/.local/share/weldar"

# The option and the environment variable still win.
mkdir -p "$work/chosen" && chown nobody "$work/chosen"
out=$(cli_as nobody "$work/home-nobody" WELDAR_APP_FOLDER="$work/chosen" --version)
grep -qxF "app folder: $work/chosen (WELDAR_APP_FOLDER)" <<<"$out" || fail "WELDAR_APP_FOLDER: $out"
out=$(cli_as nobody "$work/home-nobody" WELDAR_APP_FOLDER="$work/elsewhere" --app-folder "$work/chosen" --version)
grep -qxF "app folder: $work/chosen (--app-folder)" <<<"$out" || fail "--app-folder: $out"

# The configurator itself starts as that user and keeps its folder there too.
if [ -x "$bin/weldar" ]; then
  home=$work/home-gui
  mkdir -p "$home" && chown nobody "$home"
  setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups --inh-caps=-all \
    env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen "$bin/weldar" --quit-after-start
  [ -d "$home/.local/share/weldar/PROJECTS" ] || fail "weldar made no app folder in the user's data folder"
fi

after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") || true
  fail "something was written into the installed tree"
fi
echo "installed package: app folder in the user's data folder, nothing written beside the program"
