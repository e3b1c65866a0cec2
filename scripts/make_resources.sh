#!/usr/bin/env bash
# Draws the program's bitmaps, cursors and icon into res/ with ImageMagick.
# Every picture stands on pure red (255, 0, 0), the transparent colour, and
# is drawn without antialiasing so no edge pixel mixes with the red.
# Run it again after changing a drawing and commit the PNG files.
set -euo pipefail
# The helpers below print one argument per line.
IFS=$'\n'
cd "$(dirname "$0")/.."
out=res
mkdir -p "$out"

# Colours (none of them is the transparent red).
ink='#202020'; wood='#d8b070'; board='#e8d2a0'; green='#30a040'; blue='#3060c0'
darkred='#b01818'; yellow='#f0c838'; white='#ffffff'; grey='#909090'; lightblue='#8cb4e8'

# picture NAME WIDTHxHEIGHT draw-arguments...
picture() {
  local name=$1 size=$2
  shift 2
  convert -size "$size" xc:'#ff0000' +antialias "$@" "PNG24:$out/$name.png"
}

args() { printf '%s\n' "$@"; }
plus()  { args -fill "$green" -stroke none -draw "rectangle $(( $1-1 )),$(( $2-5 )) $(( $1+1 )),$(( $2+5 ))" -draw "rectangle $(( $1-5 )),$(( $2-1 )) $(( $1+5 )),$(( $2+1 ))"; }
cross() { args -stroke "$darkred" -strokewidth 3 -draw "line $(( $1-4 )),$(( $2-4 )) $(( $1+4 )),$(( $2+4 ))" -draw "line $(( $1+4 )),$(( $2-4 )) $(( $1-4 )),$(( $2+4 ))" -strokewidth 1; }
folder() { args -stroke "$ink" -strokewidth 1 -fill "$yellow" -draw "polygon 2,7 8,7 10,9 18,9 18,19 2,19"; }
# Separate lines: an open polyline of ImageMagick 6 closes itself when thick.
polyline() { local from=$1; shift; for to in "$@"; do args -draw "line $from $to"; from=$to; done; }
sheet()  { args -stroke "$ink" -strokewidth 1 -fill "$board" -draw "rectangle $1,$2 $3,$4"; }

# ---- tools, 24 by 24 ----
picture ADD 24x24 -fill "$green" -draw "rectangle 10,4 14,20" -draw "rectangle 4,10 20,14"
picture ADDPART 24x24 $(sheet 2 6 17 17) $(plus 17 17)
picture ADDRUBRIC 24x24 $(folder) $(plus 17 17)
picture COPY 24x24 -stroke "$ink" -fill "$white" -draw "rectangle 3,3 14,16" -draw "rectangle 9,8 20,21" \
  -draw "line 11,12 18,12" -draw "line 11,15 18,15" -draw "line 11,18 16,18"
picture DELETE 24x24 -stroke "$darkred" -strokewidth 4 -draw "line 5,5 19,19" -draw "line 19,5 5,19"
picture DELETEPATTERNS 24x24 $(sheet 1 3 16 18) -stroke "$blue" -draw "line 9,3 9,18" -draw "line 1,11 9,11" \
  $(cross 17 17)
picture DELETERUBRIC 24x24 $(folder) $(cross 17 17)
picture DROVAN 24x24 $(sheet 1 4 22 19) -stroke "$blue" -strokewidth 1 -draw "line 10,4 10,19" \
  -draw "line 1,12 10,12" -draw "line 16,4 16,19" -draw "line 10,9 16,9" -draw "line 16,14 22,14" \
  -fill "$green" -stroke "$ink" -draw "rectangle 2,5 9,11"
picture NEXT 24x24 -stroke "$ink" -fill "$blue" -draw "polygon 7,4 18,12 7,20"
picture PREV 24x24 -stroke "$ink" -fill "$blue" -draw "polygon 17,4 6,12 17,20"
picture OPEN 24x24 -stroke "$ink" -fill "$yellow" -draw "polygon 2,5 8,5 10,7 18,7 18,10 2,10" \
  -fill '#f8e070' -draw "polygon 2,20 6,10 22,10 18,20"
picture PARTEDGES 24x24 $(sheet 4 6 20 18) -stroke "$green" -strokewidth 3 -draw "line 4,6 20,6" \
  -stroke "$blue" -draw "line 20,6 20,18"
picture PRINT 24x24 -stroke "$ink" -fill "$white" -draw "rectangle 7,2 17,10" -fill "$grey" \
  -draw "rectangle 2,9 21,18" -fill "$white" -draw "rectangle 6,15 18,22" -fill "$green" -stroke none \
  -draw "rectangle 17,11 19,12"
picture UNDO 24x24 -stroke "$blue" -strokewidth 3 -fill none $(polyline 8,8 14,8 17,10 19,14 17,18 14,20 7,20) \
  -stroke "$ink" -strokewidth 1 -fill "$blue" -draw "polygon 1,8 9,2 9,14"
picture REDO 24x24 -stroke "$blue" -strokewidth 3 -fill none $(polyline 16,8 10,8 7,10 5,14 7,18 10,20 17,20) \
  -stroke "$ink" -strokewidth 1 -fill "$blue" -draw "polygon 23,8 15,2 15,14"
picture UPDATE 24x24 -stroke "$green" -strokewidth 3 $(polyline 4,12 6,7 10,4 14,4 17,6) \
  $(polyline 20,12 18,17 14,20 10,20 7,18) -stroke "$ink" -strokewidth 1 -fill "$green" \
  -draw "polygon 14,2 22,2 21,10" -draw "polygon 10,22 2,22 3,14"
picture ZOOMPLUS 24x24 -stroke "$ink" -strokewidth 2 -fill "$white" -draw "circle 10,10 10,3" \
  -strokewidth 4 -draw "line 15,15 21,21" -stroke none -fill "$ink" -draw "rectangle 9,6 11,14" -draw "rectangle 6,9 14,11"
picture ZOOMMINUS 24x24 -stroke "$ink" -strokewidth 2 -fill "$white" -draw "circle 10,10 10,3" \
  -strokewidth 4 -draw "line 15,15 21,21" -stroke none -fill "$ink" -draw "rectangle 6,9 14,11"

# ---- selector items, 20 by 20 (a selector row is 24 pixels high) ----
picture ITEMS 20x20 -stroke "$ink" -fill "$wood" -draw "rectangle 3,2 16,17" -draw "line 9,2 9,17" \
  -draw "line 3,10 9,10" -fill "$ink" -draw "point 7,6" -draw "point 7,13" -draw "point 11,9" \
  -draw "rectangle 4,18 5,19" -draw "rectangle 14,18 15,19"
picture MATHERIALS 20x20 -stroke "$ink" -fill "$board" -draw "polygon 1,14 11,18 19,14 9,10" \
  -fill "$wood" -draw "polygon 1,10 11,14 19,10 9,6" -fill '#b08850' -draw "polygon 1,6 11,10 19,6 9,2"
picture ORDERCONTENT 20x20 -stroke "$ink" -fill "$white" -draw "rectangle 3,1 16,18" \
  -fill "$blue" -stroke "$blue" -draw "line 5,5 14,5" -draw "line 5,9 14,9" -draw "line 5,13 11,13"
picture ORDERPARAMETERS 20x20 -stroke "$ink" -fill "$white" -draw "rectangle 3,1 16,18" \
  -fill "$green" -draw "rectangle 5,4 7,6" -draw "rectangle 5,9 7,11" -draw "rectangle 5,14 7,16" \
  -stroke "$ink" -draw "line 9,5 14,5" -draw "line 9,10 14,10" -draw "line 9,15 14,15"
picture ORDERPATTERN 20x20 $(sheet 1 3 18 16) -stroke "$blue" -draw "line 8,3 8,16" -draw "line 1,10 8,10" \
  -draw "line 8,7 18,7" -fill "$green" -stroke "$ink" -draw "rectangle 2,4 7,9"
picture PARTS 20x20 $(sheet 1 2 9 9) $(sheet 11 2 18 12) $(sheet 1 11 9 18) $(sheet 11 14 18 18)
picture REPORT 20x20 -stroke "$ink" -fill "$white" -draw "rectangle 3,1 16,18" -stroke none \
  -fill "$blue" -draw "rectangle 5,11 7,16" -fill "$green" -draw "rectangle 9,6 11,16" \
  -fill "$darkred" -draw "rectangle 13,9 15,16"
picture SHEETS 20x20 -stroke "$ink" -fill "$wood" -draw "rectangle 3,5 19,16" -fill "$board" \
  -draw "rectangle 1,3 17,14"
picture SUBSTITUTIONS 20x20 $(sheet 1 1 8 8) -fill "$lightblue" -draw "rectangle 11,11 18,18" \
  -stroke "$green" -strokewidth 2 -fill none -draw "line 10,4 15,4" -draw "line 15,4 15,8" \
  -draw "line 9,15 4,15" -draw "line 4,15 4,11" -stroke none -fill "$green" \
  -draw "polygon 12,8 18,8 15,11" -draw "polygon 1,11 7,11 4,8"
picture TOOLS 20x20 -stroke "$ink" -fill "$grey" -draw "circle 10,10 10,1" \
  -fill "$white" -draw "circle 10,10 10,7" -stroke "$white" -strokewidth 1 \
  -draw "line 10,1 12,3" -draw "line 19,10 17,12" -draw "line 10,19 8,17" -draw "line 1,10 3,8"

# ---- pictures ----
picture PART 90x48 -stroke none -fill "$grey" -draw "rectangle 8,8 87,45" \
  -stroke "$ink" -fill "$board" -draw "rectangle 3,3 82,40"
# A round view of a sheet; the strip's pieces in green, the rest in blue.
operation() {
  local name=$1
  shift
  picture "$name" 52x52 -stroke "$ink" -fill "$blue" -draw "circle 26,26 26,2" "$@"
}
operation HSOPERATION -fill "$green" -draw "rectangle 6,8 45,22" -stroke "$white" -strokewidth 2 \
  -draw "line 2,23 50,23" -draw "line 19,8 19,22" -draw "line 32,8 32,22"
operation VSOPERATION -fill "$green" -draw "rectangle 8,6 22,45" -stroke "$white" -strokewidth 2 \
  -draw "line 23,2 23,50" -draw "line 8,19 22,19" -draw "line 8,32 22,32"
operation CHSOPERATION -fill "$green" -draw "rectangle 6,8 31,22" -stroke "$white" -strokewidth 2 \
  -draw "line 32,2 32,50" -draw "line 4,23 32,23" -draw "line 19,8 19,22"
operation CVSOPERATION -fill "$green" -draw "rectangle 8,6 22,31" -stroke "$white" -strokewidth 2 \
  -draw "line 2,32 50,32" -draw "line 23,4 23,32" -draw "line 8,19 22,19"
picture TAVRIN 200x64 -stroke "$ink" -fill '#b08850' -draw "rectangle 8,40 56,52" \
  -fill "$wood" -draw "rectangle 12,26 60,38" -fill "$board" -draw "rectangle 16,12 64,24" \
  -stroke none -fill "$board" -font DejaVu-Sans-Bold -pointsize 30 -draw "text 72,44 'Tavrin'"

# ---- cursors, 32 by 32, hot spot (0, 0) ----
arrow=(-stroke "$ink" -fill "$white" -draw "polygon 0,0 0,15 4,11 7,17 9,16 6,10 11,10")
picture DRAG 32x32 "${arrow[@]}" -fill "$board" -draw "rectangle 12,14 26,24"
picture DRAG_TREE_ITEM 32x32 "${arrow[@]}" -fill "$yellow" -draw "polygon 12,14 17,14 19,16 27,16 27,26 12,26"
picture HS 32x32 "${arrow[@]}" -stroke "$ink" -strokewidth 2 -draw "line 10,22 30,22" \
  -strokewidth 1 -fill "$ink" -draw "polygon 20,13 16,18 24,18" -draw "polygon 20,31 16,26 24,26"
picture VS 32x32 "${arrow[@]}" -stroke "$ink" -strokewidth 2 -draw "line 21,12 21,31" \
  -strokewidth 1 -fill "$ink" -draw "polygon 12,21 17,17 17,25" -draw "polygon 30,21 25,17 25,25"

# ---- the icon, 32 by 32 ----
picture APPLICATION 32x32 -stroke "$ink" -fill "$board" -draw "rectangle 2,5 29,26" \
  -stroke "$blue" -strokewidth 2 -draw "line 13,5 13,26" -draw "line 2,16 13,16" -draw "line 13,12 29,12" \
  -fill "$green" -stroke "$ink" -strokewidth 1 -draw "rectangle 3,6 12,15"
