#!/usr/bin/env bash
# Regenerates every PNG, the desktop icons and res.qrc from the SVGs in src/.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"

for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "redraw.sh: $tool is missing (apt-get install librsvg2-bin imagemagick)" >&2; exit 1; }
done

# Normal, hover, pressed and plain colours shared by the function icons.
GRAY_LIGHT='#B8BCC2'
GRAY_DARK='#6E737A'
BLUE='#2A7BDE'
SLATE='#34495E'

# tint SRC [ID=#RRGGBB]... : prints SRC with the color attribute of each <g id="ID"> replaced,
# so one source per shape yields all its colour variants.
tint() {
  local src=$1; shift
  local args=() pair
  for pair in "$@"; do
    args+=(-e "s/(id=\"${pair%%=*}\" color=\")#[0-9A-Fa-f]{6}/\\1${pair#*=}/")
  done
  sed -E "${args[@]}" "$src"
}

# render W H OUT : SVG on stdin to an 8-bit RGBA PNG without metadata.
# PNG32: keeps RGBA even for gray pictures, which ImageMagick would otherwise store as gray+alpha.
render() {
  rsvg-convert -w "$1" -h "$2" | convert png:- -strip "PNG32:$3"
}

# fade IN PERCENT OUT : alpha multiplied, colour untouched.
fade() {
  convert "$1" -channel A -evaluate multiply "$(awk "BEGIN{print $2/100}")" +channel -strip "PNG32:$3"
}

# The function buttons' pictures: one entry per button, its picture group and its shape in src/.
BUTTONS=(用户:users 书籍:books 借还:lending 备份:backup 记录:records 读者:readers 馆藏:holdings 盘点:stocktake 统计:statistics)
for b in "${BUTTONS[@]}"; do
  g=${b%%:*}
  src="src/${b#*:}.svg"
  mkdir -p "$g"
  tint "$src" "ink=$GRAY_LIGHT" | render 600 600 "$g/$g-禁用.png"
  tint "$src" "ink=$GRAY_DARK"  | render 600 600 "$g/$g-悬停.png"
  tint "$src" "ink=$BLUE"       | render 600 600 "$g/$g-按下.png"
  tint "$src" "ink=$SLATE"      | render 600 600 "$g/$g.png"
  for p in 20 40 60 80; do
    fade "$g/$g-禁用.png" "$p" "$g/$g-禁用$p.png"
  done
done

# Window and application icon.
render 600 600 书籍/书籍-无边框.png < src/app.svg

tint src/badge-exclaim.svg 'ink=#F0A020' | render 600 600 感叹号.png
tint src/badge-exclaim.svg 'ink=#FFBB3A' | render 600 600 感叹号-悬停.png
tint src/badge-exclaim.svg 'ink=#C47A0C' | render 600 600 感叹号-按下.png

tint src/badge-question.svg 'ink=#3D8BE8' | render 600 600 问号.png
tint src/badge-question.svg 'ink=#5FA6F7' | render 600 600 问号-悬停.png
tint src/badge-question.svg 'ink=#1D5FB3' | render 600 600 问号-按下.png

# Bar toggle: the down chevron is turned half a circle for the up variant.
toggle() { # NAME ROTATION
  tint src/toggle.svg 'tab=#E1E5EA' 'mark=#5F656D' | sed "s/rotate(0 /rotate($2 /" | render 80 30 "$1.png"
  tint src/toggle.svg 'tab=#C8CDD4' 'mark=#33383E' | sed "s/rotate(0 /rotate($2 /" | render 80 30 "$1-悬停.png"
  tint src/toggle.svg "tab=$BLUE"   'mark=#FFFFFF' | sed "s/rotate(0 /rotate($2 /" | render 80 30 "$1-按下.png"
}
toggle 下拉按钮 0
toggle 上拉按钮 180

# Desktop icons, each size rendered from the vector so small ones stay sharp.
for n in 16 32 48 64 128 256; do
  mkdir -p "icons/hicolor/${n}x$n/apps"
  render "$n" "$n" "icons/hicolor/${n}x$n/apps/ink-skiff.png" < src/app.svg
done
mkdir -p icons/hicolor/scalable/apps
cp src/app.svg icons/hicolor/scalable/apps/ink-skiff.svg

# Qt resource list of the in-program pictures (the desktop icons are installed, not embedded).
{
  echo '<RCC>'
  echo '  <qresource prefix="/res">'
  for b in "${BUTTONS[@]}"; do
    g=${b%%:*}
    for s in 禁用 悬停 按下; do echo "    <file>$g/$g-$s.png</file>"; done
    echo "    <file>$g/$g.png</file>"
    for p in 20 40 60 80; do echo "    <file>$g/$g-禁用$p.png</file>"; done
  done
  echo '    <file>书籍/书籍-无边框.png</file>'
  for b in 感叹号 问号 下拉按钮 上拉按钮; do
    echo "    <file>$b.png</file>"
    echo "    <file>$b-悬停.png</file>"
    echo "    <file>$b-按下.png</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} > res.qrc

echo "redraw.sh: done"
