#!/bin/sh
# Builds the Debian package from a finished build and checks what an office
# computer gets: the files, the control data, a valid menu entry, and a
# savu-cli that runs from the unpacked package and tells its version.
# Arguments: the build folder and the version the project declares.
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "HATA: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/savu_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "paket yok"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/files"
for f in ./usr/bin/savu ./usr/bin/savu-cli ./usr/share/applications/savu.desktop \
    ./usr/share/icons/hicolor/16x16/apps/savu.png ./usr/share/icons/hicolor/48x48/apps/savu.png \
    ./usr/share/icons/hicolor/256x256/apps/savu.png ./usr/share/man/man1/savu-cli.1.gz \
    ./usr/share/savu/Dizayn/GunlukFis.html; do
  grep -qx "$f" "$work/files" || fail "pakette $f yok"
done

[ "$(dpkg-deb -f "$deb" Package)" = savu ] || fail "paket adı"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "sürüm $(dpkg-deb -f "$deb" Version), beklenen $version"
depends=$(dpkg-deb -f "$deb" Depends)
# Read from the binaries by dpkg-shlibdeps, plus the plugins loaded at run time.
for d in libqt6core6 libqt6widgets6 libqt6sql6 libsqlite3-0 libxlsxwriter libqt6keychain1 libqt6sql6-sqlite qt6-translations-l10n; do
  echo "$depends" | grep -q "$d" || fail "bağımlılıklarda $d yok: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/savu.desktop" || fail "menü girişi geçersiz"
grep -q '^Categories=.*Office;.*Finance;' "$work/root/usr/share/applications/savu.desktop" || fail "kategori"
zcat "$work/root/usr/share/man/man1/savu-cli.1.gz" | grep -q "$version" || fail "kılavuz sayfasında sürüm yok"
out=$("$work/root/usr/bin/savu-cli" --version)
[ "$out" = "savu $version" ] || fail "savu-cli --version: '$out'"
echo "paket tamam: $(basename "$deb")"
