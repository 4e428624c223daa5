#!/bin/sh
# Builds the Debian package from a finished build and checks what an office
# computer gets: the files (the user's manual among them), the control data,
# a valid menu entry and software-centre entry, a savu-cli that runs from the
# unpacked package and tells its version, and no error from lintian.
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
    ./usr/share/savu/Dizayn/GunlukFis.html ./usr/share/man/man1/savu.1.gz \
    ./usr/share/doc/savu/copyright ./usr/share/doc/savu/changelog.gz \
    ./usr/share/metainfo/invalid.orvek.savu.metainfo.xml \
    ./usr/share/doc/savu/kilavuz/index.html ./usr/share/doc/savu/kilavuz/pencereler.txt \
    ./usr/share/doc/savu/kilavuz/resimler/GunlukForm1.png; do
  grep -qx "$f" "$work/files" || fail "pakette $f yok"
done

[ "$(dpkg-deb -f "$deb" Package)" = savu ] || fail "paket adı"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "sürüm $(dpkg-deb -f "$deb" Version), beklenen $version"
[ "$(dpkg-deb -f "$deb" Section)" = misc ] || fail "bölüm $(dpkg-deb -f "$deb" Section)"
[ "$(dpkg-deb -f "$deb" Recommends)" = libqt6sql6-psql ] || fail "önerilen: $(dpkg-deb -f "$deb" Recommends)"
[ "$(dpkg-deb -f "$deb" Suggests)" = postgresql-client ] || fail "tavsiye: $(dpkg-deb -f "$deb" Suggests)"
depends=$(dpkg-deb -f "$deb" Depends)
# Read from the binaries by dpkg-shlibdeps, plus the plugins loaded at run time.
for d in libqt6core6 libqt6widgets6 libqt6sql6 libsqlite3-0 libxlsxwriter libqt6keychain1 libqt6sql6-sqlite qt6-translations-l10n; do
  echo "$depends" | grep -q "$d" || fail "bağımlılıklarda $d yok: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/savu.desktop" || fail "menü girişi geçersiz"
grep -q '^Categories=.*Office;.*Finance;' "$work/root/usr/share/applications/savu.desktop" || fail "kategori"
zcat "$work/root/usr/share/man/man1/savu-cli.1.gz" | grep -q "$version" || fail "kılavuz sayfasında sürüm yok"
zcat "$work/root/usr/share/man/man1/savu.1.gz" | grep -qF -- '\-\-config' || fail "savu(1) --config'u anlatmıyor"
zcat "$work/root/usr/share/doc/savu/changelog.gz" | head -n 1 | grep -q "^savu ($version)" || fail "değişiklik günlüğünde sürüm yok"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/invalid.orvek.savu.metainfo.xml" >"$work/as.log" 2>&1 \
    || { cat "$work/as.log"; fail "AppStream bilgisi geçersiz"; }
fi
command -v lintian >/dev/null || fail "lintian kurulu değil (scripts/install-deps.sh)"
# Errors fail the package; warnings are shown.
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then fail "lintian hata buldu"; fi
out=$("$work/root/usr/bin/savu-cli" --version)
[ "$out" = "savu $version" ] || fail "savu-cli --version: '$out'"
echo "paket tamam: $(basename "$deb")"
