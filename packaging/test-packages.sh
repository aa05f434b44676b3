#!/usr/bin/env bash
# Builds the Debian packages from an existing build (CPack copies, nothing is
# compiled), unpacks them into a scratch root and checks what an installation
# would get: the files, the icons, the desktop entry, the systemd unit, the
# maintainer scripts, the settings file, and the unpacked server itself
# starting from its installed layout (seed, help base and interface found
# beside it).
#   packaging/test-packages.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?BUILD_DIR}" && pwd)
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || { echo "FAIL: no version in $build/CPackConfig.cmake"; exit 1; }

# gzip instead of xz: the same packages, made in a fraction of the time.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi

root="$work/root"
mkdir -p "$root"
for name in zelvana zelvana-server zelvana-data; do
  arch=amd64
  [ "$name" = zelvana-data ] && arch=all
  deb="$work/out/${name}_${version}_${arch}.deb"
  if [ ! -f "$deb" ]; then
    fail "$name: no package $(basename "$deb") (made: $(ls "$work/out"))"
    continue
  fi
  dpkg-deb -x "$deb" "$root" || fail "$name: dpkg-deb -x"
  mkdir -p "$work/control/$name"
  dpkg-deb -e "$deb" "$work/control/$name" || fail "$name: dpkg-deb -e"
  # No file outside the places a package may use, and nothing from the build tree.
  while read -r path; do
    case "$path" in
      ./usr/bin/* | ./usr/share/* | ./usr/lib/systemd/system/* | ./etc/zelvana/*) ;;
      *) fail "$name: unexpected file $path" ;;
    esac
  done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}')
done

control() { sed -n "s/^$2: //p" "$work/control/$1/control"; }
[ "$(control zelvana-data Architecture)" = all ] || fail "zelvana-data is not Architecture: all"
for name in zelvana zelvana-server; do
  depends=$(control "$name" Depends)
  case "$depends" in *"zelvana-data (= $version)"*) ;; *) fail "$name Depends lacks zelvana-data: $depends" ;; esac
  case "$depends" in *libc6*) ;; *) fail "$name Depends has no shared-library dependencies: $depends" ;; esac
done
case "$(control zelvana Depends)" in *libwebkit2gtk-4.1*) ;; *) fail "zelvana does not depend on WebKitGTK" ;; esac
case "$(control zelvana-server Depends)" in *libpq5*) ;; *) fail "zelvana-server does not depend on libpq" ;; esac

# Files an installation needs.
for path in usr/bin/zelvana usr/bin/zelvana-server usr/share/applications/zelvana.desktop \
  usr/share/icons/hicolor/scalable/apps/zelvana.svg usr/lib/systemd/system/zelvana-server.service \
  etc/zelvana/server.env usr/share/zelvana/app/index.html usr/share/zelvana/data/foods/foods.csv \
  usr/share/zelvana/data/requirements/requirement_values.csv usr/share/zelvana/data/help/assistant.json \
  usr/share/doc/zelvana-server/README.md; do
  [ -e "$root/$path" ] || fail "missing /$path"
done
[ -e "$root/usr/share/zelvana/data/converter" ] && fail "the data converters were packaged"
for bin in zelvana zelvana-server; do
  [ -x "$root/usr/bin/$bin" ] || fail "/usr/bin/$bin is not executable"
  file -b "$root/usr/bin/$bin" | grep -q "not stripped" && fail "/usr/bin/$bin is not stripped"
done

# Icons: a PNG of each size, of that size.
for size in 16 24 32 48 64 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/zelvana.png"
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png" 2>&1)
  [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size}: $got"
done

# The desktop entry.
entry="$root/usr/share/applications/zelvana.desktop"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate warns: $out"
else
  echo "note: desktop-file-validate missing (desktop-file-utils); checking the entry's keys only"
fi
exec_cmd=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$root/usr/bin/$exec_cmd" ] || fail "Exec=$exec_cmd is not the packaged program"
grep -qx 'Icon=zelvana' "$entry" || fail "the entry does not name the icon"

# The unit: runs the program as its own user, data in /var/lib/zelvana, the
# settings file, logs to the journal.
unit="$root/usr/lib/systemd/system/zelvana-server.service"
for line in 'User=zelvana' 'ExecStart=/usr/bin/zelvana-server' 'StateDirectory=zelvana' \
  'Environment=ZELVANA_DATA=/var/lib/zelvana' 'EnvironmentFile=-/etc/zelvana/server.env' \
  'StandardError=journal' 'Environment=ZELVANA_AUTOCONFIRM=off' 'WantedBy=multi-user.target'; do
  grep -qxF "$line" "$unit" || fail "the unit lacks $line"
done
if command -v systemd-analyze >/dev/null; then
  # Verified as a unit file of its own, its program pointed at the unpacked one.
  mkdir -p "$work/units"
  sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$unit" >"$work/units/zelvana-server.service"
  out=$(SYSTEMD_LOG_LEVEL=warning systemd-analyze verify "$work/units/zelvana-server.service" 2>&1) ||
    fail "systemd-analyze verify: $out"
  [ -z "$out" ] || fail "systemd-analyze verify warns: $out"
else
  echo "note: systemd-analyze missing; the unit was checked by its lines only"
fi

# Maintainer scripts: the system user and its data folder, the service;
# the settings file is a conffile.
postinst="$work/control/zelvana-server/postinst"
[ -x "$postinst" ] || fail "zelvana-server has no executable postinst"
grep -q 'useradd --system' "$postinst" || fail "postinst does not create the system user"
grep -q 'install -d -o zelvana -g zelvana -m 0700 /var/lib/zelvana' "$postinst" ||
  fail "postinst does not make /var/lib/zelvana"
sh -n "$postinst" && sh -n "$work/control/zelvana-server/prerm" &&
  sh -n "$work/control/zelvana-server/postrm" || fail "a maintainer script does not parse"
grep -qx '/etc/zelvana/server.env' "$work/control/zelvana-server/conffiles" ||
  fail "server.env is not a conffile"

# The settings file: every setting, none active, so the service listens on
# loopback only until the operator says otherwise.
env_file="$root/etc/zelvana/server.env"
active=$(grep -v '^\s*#' "$env_file" | grep -v '^\s*$')
[ -z "$active" ] && grep -qx '#ZELVANA_HOST=127.0.0.1' "$env_file" ||
  fail "server.env sets something or lacks the loopback default: $active"
for variable in ZELVANA_DATABASE_URL ZELVANA_SIGNING_KEY_FILE ZELVANA_TRUSTED_PROXIES; do
  grep -q "^#$variable=" "$env_file" || fail "server.env lacks $variable"
done

# The unpacked server with the service's environment finds its seed, help
# base and interface beside itself, and listens on loopback.
(
  set -a
  . "$env_file"
  set +a
  exec env ZELVANA_DATA="$work/data" ZELVANA_AUTOCONFIRM=off ZELVANA_PORT=0 \
    "$root/usr/bin/zelvana-server" >"$work/server.out" 2>"$work/server.err"
) &
server_pid=$!
url=
for _ in $(seq 1 100); do
  url=$(sed -n 's|^Zelvana is serving at \(http://[^ ]*\)/$|\1|p' "$work/server.out")
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  fail "the unpacked server did not start: $(cat "$work/server.err")"
else
  case "$url" in http://127.0.0.1:*) ;; *) fail "the server listens on $url, not loopback" ;; esac
  grep -q '"table":"foods"' "$work/server.err" || fail "the server did not load the packaged seed"
  curl -sf "$url/" | grep -qi '<html' || fail "the server does not serve the packaged interface"
  curl -sf "$url/config.json" | grep -q publishableKey || fail "no /config.json"
  mode=$(stat -c %a "$work/data/keys/jwt-signing.key")
  [ "$mode" = 600 ] || fail "the signing key was written with mode $mode"
fi

[ "$failed" = 0 ] && echo "packages: zelvana, zelvana-server, zelvana-data $version checked"
exit $failed
