#!/bin/sh
# Renders the pictures built into the windows from their SVG sources into
# resources/pictures and resources/glyphs, each also at twice the size as
# <name>@2x.png for screens scaled by two, and writes resources/resources.qrc
# listing every one of them.
# Needs rsvg-convert (Debian: librsvg2-bin) and the DejaVu fonts (fonts-dejavu-core).
set -eu
art=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$art/../.." && pwd)
svg=$art/svg
out=$root/resources
mkdir -p "$out/pictures" "$out/glyphs"

for source in "$svg"/pictures/*.svg; do
  name=$(basename "$source" .svg)
  case $name in
    mascot_figure) ;;  # a part of the splash banner and the logo picture, not a picture of its own
    icon)
      rsvg-convert -w 48 -h 48 "$source" -o "$out/pictures/icon.png"
      rsvg-convert -w 96 -h 96 "$source" -o "$out/pictures/icon@2x.png"
      rsvg-convert -w 256 -h 256 "$source" -o "$out/pictures/icon256.png" ;;
    *)
      rsvg-convert "$source" -o "$out/pictures/$name.png"
      rsvg-convert -z 2 "$source" -o "$out/pictures/$name@2x.png" ;;
  esac
done

# Button glyphs of the messenger mock-ups: control name, then the drawing it shows.
while read -r control drawing; do
  rsvg-convert "$svg/glyphs/$drawing.svg" -o "$out/glyphs/$control.png"
  rsvg-convert -z 2 "$svg/glyphs/$drawing.svg" -o "$out/glyphs/$control@2x.png"
done <<'LIST'
SpeedButton1 offline
SpeedButton2 groups
SpeedButton3 sound
SpeedButton4 privacy
SpeedButton5 add_contact
SpeedButton6 search
SpeedButton7 history
SpeedButton8 menu
SpeedButton9 window_menu
SpeedButton10 minimise
SpeedButton11 close_small
SpeedButton12 user_info
SpeedButton13 smiley
SpeedButton14 bold
SpeedButton15 colour
SpeedButton16 file
SpeedButton17 history
SpeedButton18 translit
SpeedButton19 font
SpeedButton20 smiley
SpeedButton21 quote
SpeedButton22 eraser
SpeedButton23 spell
SpeedButton24 bell
SpeedButton25 send_options
SpeedButton26 gear
BitBtn1 status_offline
BitBtn2 main_menu
BitBtn3 mail
BitBtn4 gear
BitBtn5 contacts
BitBtn6 logo_small
BitBtn7 arrow_down
BitBtn8 close_red
BitBtn9 send
BitBtn10 arrow_down
LIST

# Unfiltered rows: the program decodes these pictures while it starts.
python3 "$art/png_unfiltered.py" "$out"/pictures/*.png "$out"/glyphs/*.png

cd "$out"
{
  echo '<!DOCTYPE RCC>'
  echo '<RCC version="1.0">'
  echo '  <qresource prefix="/">'
  for picture in $(LC_ALL=C ls pictures/*.png glyphs/*.png); do
    echo "    <file>$picture</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} > resources.qrc
