#!/bin/sh
# Draws the application's images into res/images with ImageMagick. Run by hand
# after changing a drawing; the results are kept beside this script.
set -eu
cd "$(dirname "$0")/res/images"

# The dialogs' close cross: two light strokes on transparency.
convert -size 24x24 xc:none -stroke '#D4D4D4' -strokewidth 2 -draw 'line 7,7 17,17' \
    -draw 'line 17,7 7,17' common/btn_close.png

# The colour button's drop-down arrow.
convert -size 16x10 xc:none -fill '#D4D4D4' -draw 'polygon 1,1 15,1 8,9' common/arrow_down.png

# The slider handle: a light disc with a thin dark ring.
convert -size 24x24 xc:none -fill '#EDEDED' -stroke '#1B1B1C' -strokewidth 1 \
    -draw 'circle 12,12 12,3' common/track_cursor.png

# The product logo: a rounded blue tile with a white play triangle and a film edge.
convert -size 120x120 xc:none -fill '#148DFE' -draw 'roundrectangle 4,4 115,115 26,26' \
    -fill '#0B5FB0' -draw 'rectangle 4,92 115,100' \
    -fill white -draw 'polygon 46,34 46,82 86,58' common/startLogo.png

# The home window's logo row: the tile beside the product name, drawn at twice
# the size it is shown so that it stays sharp on high-density screens.
convert -size 246x70 xc:none -fill '#148DFE' -draw 'roundrectangle 2,2 67,67 16,16' \
    -fill '#0B5FB0' -draw 'rectangle 2,52 67,57' \
    -fill white -draw 'polygon 26,19 26,47 50,33' \
    -font DejaVu-Sans-Bold -pointsize 25 -fill '#EDEDED' -gravity West -annotate +76+0 'Reelwright' \
    -depth 8 common/homeLogo.png

# The drag cursor of tiles and clips: a white arrow with a dark outline.
convert -size 14x21 xc:none -fill white -stroke '#1B1B1C' -strokewidth 1 \
    -draw 'polygon 1,1 1,17 5,13 8,20 10,19 7,12 12,12' timeline/arrowCur.png

# The window buttons of the title bars: minimise bar and maximise frame.
convert -size 24x24 xc:none -stroke '#D4D4D4' -strokewidth 2 -draw 'line 6,12 18,12' \
    common/btn_min.png
convert -size 24x24 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'rectangle 6,6 18,18' common/btn_max.png

# The export button's arrow out of a tray, and the shortcut button's keycap.
convert -size 28x28 xc:none -fill none -stroke white -strokewidth 3 \
    -draw 'polyline 4,16 4,24 24,24 24,16' -draw 'line 14,4 14,18' \
    -draw 'polyline 8,10 14,4 20,10' common/btn_export.png
convert -size 28x28 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'roundrectangle 3,6 25,22 4,4' -fill '#D4D4D4' -stroke none \
    -draw 'rectangle 7,10 9,12' -draw 'rectangle 13,10 15,12' -draw 'rectangle 19,10 21,12' \
    -draw 'rectangle 9,16 19,18' common/btn_shortcut.png

# The home window's new-project plus.
convert -size 120x120 xc:none -fill '#D3D3D3' -draw 'roundrectangle 54,14 66,106 6,6' \
    -draw 'roundrectangle 14,54 106,66 6,6' common/btn_add_home.png

# The busy overlay's animation: sound bars rising and falling in turn.
frames=""
for step in 0 1 2 3 4 5 6 7; do
    draw=""
    for bar in 0 1 2 3 4 5 6; do
        phase=$(( (step + bar) % 8 ))
        height=$(( phase < 4 ? 8 + phase * 10 : 8 + (8 - phase) * 10 ))
        x=$(( 28 + bar * 12 ))
        top=$(( 30 - height / 2 ))
        bottom=$(( 30 + height / 2 ))
        draw="$draw roundrectangle $x,$top $((x + 6)),$bottom 3,3"
    done
    convert -size 140x60 xc:black -fill '#007AFF' -draw "$draw" "/tmp/identify_$$_$step.png"
    frames="$frames /tmp/identify_$$_$step.png"
done
convert -delay 10 -loop 0 $frames timeline/identify.gif
rm -f $frames

# The monitor's buttons: play triangle, pause bars, full-screen corners that
# point out and normal-size corners that point in.
mkdir -p monitor
convert -size 24x24 xc:none -fill '#EDEDED' -draw 'polygon 7,4 7,20 20,12' monitor/btn_play.png
convert -size 24x24 xc:none -fill '#EDEDED' -draw 'rectangle 6,5 9,19' \
    -draw 'rectangle 15,5 18,19' monitor/btn_pause.png
convert -size 24x24 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'polyline 4,9 4,4 9,4' -draw 'polyline 15,4 20,4 20,9' \
    -draw 'polyline 20,15 20,20 15,20' -draw 'polyline 9,20 4,20 4,15' monitor/btn_fullscreen.png
convert -size 24x24 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'polyline 4,9 9,9 9,4' -draw 'polyline 15,4 15,9 20,9' \
    -draw 'polyline 20,15 15,15 15,20' -draw 'polyline 9,20 9,15 4,15' monitor/btn_normal.png

# The ratio choices: the outline of each shape, centred in a 24 x 24 icon.
for shape in 16-9:3,6,20,17 4-3:4,5,19,18 1-1:5,5,18,18 3-4:5,4,18,19 9-16:6,3,17,20; do
    name=${shape%%:*}
    box=${shape#*:}
    set -- $(echo "$box" | tr ',' ' ')
    convert -size 24x24 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
        -draw "rectangle $1,$2 $3,$4" "monitor/scale_$name.png"
done

# The clip widgets' trim handles: a light grip bar on the selection blue,
# rounded on the outer side.
convert -size 10x76 xc:none -fill '#148DFE' -draw 'roundrectangle 0,0 13,75 4,4' \
    -fill white -draw 'rectangle 4,28 5,47' timeline/viedeoClipLeft.png
convert -size 10x76 xc:none -fill '#148DFE' -draw 'roundrectangle -4,0 9,75 4,4' \
    -fill white -draw 'rectangle 4,28 5,47' timeline/viedeoClipRight.png

# The main track's sound switch: a speaker with waves, or crossed out.
convert -size 24x24 xc:none -fill '#D4D4D4' -draw 'polygon 3,9 8,9 13,4 13,20 8,15 3,15' \
    -fill none -stroke '#D4D4D4' -strokewidth 2 -draw 'arc 10,7 19,17 -60,60' \
    timeline/btn_unmute.png
convert -size 24x24 xc:none -fill '#D4D4D4' -draw 'polygon 3,9 8,9 13,4 13,20 8,15 3,15' \
    -stroke '#D4D4D4' -strokewidth 2 -draw 'line 15,9 21,15' -draw 'line 21,9 15,15' \
    timeline/btn_mute.png

# The empty main row's hint: a small arrow pointing down into the row.
convert -size 16x20 xc:none -fill '#8A8A8A' -draw 'rectangle 6,1 9,11' \
    -draw 'polygon 2,11 14,11 8,19' timeline/track_tip.png

# The type icons of the effect-like clips: caption "T", caption template,
# sticker, effect star, filter circles, adjustment sliders.
mkdir -p browser
convert -size 20x20 xc:none -fill white -draw 'rectangle 3,3 16,5' -draw 'rectangle 8,3 11,17' \
    browser/btn_caption.png
convert -size 20x20 xc:none -fill none -stroke white -strokewidth 1.5 \
    -draw 'rectangle 2,2 17,17' -fill white -stroke none -draw 'rectangle 5,5 14,7' \
    -draw 'rectangle 9,5 10,14' browser/btn_captionmodel.png
convert -size 20x20 xc:none -fill white -draw 'polygon 2,2 17,2 17,11 11,17 2,17' \
    -fill '#00000060' -draw 'polygon 11,17 11,11 17,11' browser/btn_sticker.png
convert -size 20x20 xc:none -fill white \
    -draw 'polygon 10,1 12,7 19,7 13,11 15,18 10,14 5,18 7,11 1,7 8,7' browser/btn_effect.png
convert -size 20x20 xc:none -fill none -stroke white -strokewidth 1.5 \
    -draw 'circle 7,8 7,3' -draw 'circle 13,8 13,3' -draw 'circle 10,13 10,8' \
    browser/btn_filter.png
convert -size 20x20 xc:none -stroke white -strokewidth 1.5 -draw 'line 2,5 17,5' \
    -draw 'line 2,14 17,14' -fill white -draw 'circle 6,5 6,3' -draw 'circle 13,14 13,12' \
    browser/btn_adjust.png

# The cut marker between clips: two overlapping frames crossed by a diagonal,
# bright while the cut has a transition and dim without one.
convert -size 20x20 xc:none -fill none -stroke white -strokewidth 2 \
    -draw 'rectangle 2,5 12,15' -draw 'rectangle 8,5 18,15' -stroke '#148DFE' \
    -draw 'line 8,15 12,5' timeline/clip_transition.png
convert -size 20x20 xc:none -fill none -stroke '#6B6B6B' -strokewidth 2 \
    -draw 'rectangle 2,5 12,15' -draw 'rectangle 8,5 18,15' \
    -draw 'line 8,15 12,5' timeline/clip_transition_disable.png

# The draft tile's "more" button: three light dots.
convert -size 16x16 xc:none -fill '#D4D4D4' -draw 'circle 3,8 3,9.5' -draw 'circle 8,8 8,9.5' \
    -draw 'circle 13,8 13,9.5' common/btn_more.png

# The draft tile's select check: an empty ring, and a blue disc with a tick.
convert -size 16x16 xc:none -fill 'rgba(0,0,0,0.4)' -stroke '#D4D4D4' -strokewidth 1.5 \
    -draw 'circle 8,8 8,1.5' common/delete_uncheck.png
convert -size 16x16 xc:none -fill '#148DFE' -draw 'circle 8,8 8,0.5' -fill none \
    -stroke white -strokewidth 1.8 -draw 'polyline 4.5,8.5 7,11 11.5,5.5' common/delete_check.png

# The overlay's handles: the anchor is a ringed dot, the rotate handle a
# circling arrow on the handle's blue, both white.
convert -size 16x16 xc:none -stroke white -strokewidth 2 -fill none -draw 'circle 8,8 8,3' \
    -fill white -draw 'circle 8,8 8,6' common/handle_anchor.png
convert -size 40x40 xc:none -fill '#007AFF' -draw 'circle 20,20 20,2' -stroke white \
    -strokewidth 3 -fill none -draw 'arc 9,9 31,31 200,110' -fill white -stroke none \
    -draw 'polygon 7,20 17,21 9,10' common/handle_rotate.png

# The browser tiles' pictures: the music note cover, the missing-file cover,
# the none item, and the add, download and reload buttons.
convert -size 144x96 xc:'#2A2A2D' -fill '#148DFE' -draw 'ellipse 58,66 12,9 0,360' \
    -draw 'ellipse 94,58 12,9 0,360' -draw 'rectangle 67,26 71,66' -draw 'rectangle 103,18 107,58' \
    -draw 'polygon 67,26 107,18 107,28 67,36' common/item_music.png
convert -size 144x96 xc:'#2A2A2D' -fill none -stroke '#8A8A8E' -strokewidth 3 \
    -draw 'roundrectangle 52,18 92,78 4,4' -stroke '#E84B3C' -strokewidth 4 \
    -draw 'line 44,14 100,82' common/default_missing.png
convert -size 64x64 xc:none -fill none -stroke '#D4D4D4' -strokewidth 3 \
    -draw 'circle 32,32 32,10' -draw 'line 16,48 48,16' common/item_none.png
convert -size 20x20 xc:none -fill '#007AFF' -draw 'circle 10,10 10,1' -fill white \
    -draw 'rectangle 9,5 11,15' -draw 'rectangle 5,9 15,11' common/btn_add.png
convert -size 20x20 xc:none -fill '#00000080' -draw 'circle 10,10 10,1' -stroke white \
    -strokewidth 2 -draw 'line 10,5 10,13' -fill none -draw 'polyline 6,10 10,14 14,10' \
    common/btn_download.png
convert -size 20x20 xc:none -fill '#00000080' -draw 'circle 10,10 10,1' -fill none \
    -stroke white -strokewidth 2 -draw 'arc 5,5 15,15 40,330' -fill white -stroke none \
    -draw 'polygon 15,3 16,9 10,8' common/btn_reload.png
# The download spinner: a bright dot going round a dim ring.
frames=""
for step in 0 1 2 3 4 5 6 7; do
    angle=$(( step * 45 ))
    convert -size 20x20 xc:none -fill none -stroke '#FFFFFF40' -strokewidth 2 \
        -draw 'circle 10,10 10,3' -stroke white -draw "arc 3,3 17,17 $angle,$((angle + 90))" \
        "/tmp/loading_$$_$step.png"
    frames="$frames /tmp/loading_$$_$step.png"
done
convert -delay 8 -loop 0 -dispose background $frames common/loading.gif
rm -f $frames

# The voice effects' tiles: one light picture per voice on transparency.
mkdir -p clipEdit
convert -size 64x64 xc:none -fill none -stroke '#D4D4D4' -strokewidth 3 \
    -draw 'arc 14,14 50,50 -60,60' -stroke '#D4D4D499' -draw 'arc 4,4 60,60 -50,50' \
    -fill '#D4D4D4' -stroke none -draw 'circle 20,32 20,26' 'clipEdit/Audio Echo.png'
convert -size 64x64 xc:none -fill '#4C8DF6' -draw 'circle 32,22 32,10' \
    -draw 'roundrectangle 12,38 52,62 12,12' 'clipEdit/Male Voice.png'
convert -size 64x64 xc:none -fill '#F06BA8' -draw 'circle 32,22 32,10' \
    -draw 'polygon 32,34 54,62 10,62' 'clipEdit/Female Voice.png'
convert -size 64x64 xc:none -fill '#F5C542' -draw 'circle 32,32 32,6' -fill '#27272A' \
    -draw 'circle 23,26 23,22' -draw 'circle 41,26 41,22' -fill none -stroke '#27272A' \
    -strokewidth 3 -draw 'arc 20,30 44,48 20,160' 'clipEdit/Cartoon Voice.png'
convert -size 64x64 xc:none -fill '#F5C542' -draw 'circle 38,32 38,10' -fill '#27272A' \
    -draw 'circle 31,27 31,24' -draw 'circle 45,27 45,24' -fill none -stroke '#27272A' \
    -strokewidth 3 -draw 'arc 28,32 48,46 20,160' -stroke '#D4D4D4' \
    -draw 'line 2,22 12,22' -draw 'line 0,32 10,32' -draw 'line 2,42 12,42' \
    'clipEdit/Fast Cartoon Voice.png'
convert -size 64x64 xc:none -fill '#6BBE45' -draw 'polygon 12,4 22,20 42,20 52,4 56,30 50,60 14,60 8,30' \
    -fill '#E84B3C' -draw 'circle 23,32 23,28' -draw 'circle 41,32 41,28' -fill white \
    -draw 'polygon 20,46 24,54 28,46 32,54 36,46 40,54 44,46' 'clipEdit/Monster Voice.png'
convert -size 64x64 xc:none -fill none -stroke '#D4D4D4' -strokewidth 3 \
    -draw 'polyline 6,58 6,18 32,4 58,18 58,58' -stroke '#4C8DF6' \
    -draw 'arc 18,26 46,54 200,340' -draw 'arc 24,32 40,48 200,340' 'clipEdit/Audio Reverb.png'
convert -size 64x64 xc:none -fill none -stroke '#B57BF2' -strokewidth 4 \
    -draw 'bezier 4,32 14,4 24,4 32,32' -draw 'bezier 32,32 40,60 50,60 60,32' \
    'clipEdit/Audio Wahwah.png'

# The speed presets' tiles: each preset's key points on a log speed scale,
# 1x on the grey line; the custom tile a flat line with a pen.
speed_tile() {
    convert -size 60x60 xc:'#2A2A2D' -stroke '#56565A' -strokewidth 1 -draw 'line 6,34 54,34' \
        -fill none -stroke '#148DFE' -strokewidth 2 -draw "polyline $1" "clipEdit/$2.png"
}
speed_tile '6,35 11,35 30,15 40,43 44,34 54,34' montage
speed_tile '6,34 8,34 23,18 28,41 32,41 37,18 52,34 54,34' heroTime
speed_tile '6,18 25,18 28,41 32,41 35,18 54,18' bulletTime
speed_tile '6,38 28,38 30,17 32,38 54,38' jumperConnect
speed_tile '6,18 25,18 35,34 54,34' FlashInto
speed_tile '6,34 25,34 35,18 54,18' FlashOut
convert -size 60x60 xc:'#2A2A2D' -stroke '#56565A' -strokewidth 1 -draw 'line 6,34 54,34' \
    -fill none -stroke '#148DFE' -strokewidth 2 -draw 'line 6,34 38,34' \
    -stroke '#D4D4D4' -draw 'line 40,40 52,22' -fill '#D4D4D4' -draw 'polygon 40,40 39,44 43,42' \
    clipEdit/custom.png

# The curve page's add and delete key-point buttons: a plus and a minus in a ring.
convert -size 20x20 xc:none -fill none -stroke '#D4D4D4' -strokewidth 1.5 -draw 'circle 10,10 10,2' \
    -draw 'line 6,10 14,10' -draw 'line 10,6 10,14' clipEdit/add.png
convert -size 20x20 xc:none -fill none -stroke '#D4D4D4' -strokewidth 1.5 -draw 'circle 10,10 10,2' \
    -draw 'line 6,10 14,10' clipEdit/del.png

# The pitch switch of the speed pages: on (the voice changes with the speed)
# a blue track with the knob at the right, off a grey one with it at the left.
convert -size 36x20 xc:none -fill '#007AFF' -draw 'roundrectangle 1,2 34,17 8,8' -fill white \
    -draw 'circle 26,10 26,4' clipEdit/voiceChangeOpen.png
convert -size 36x20 xc:none -fill '#56565A' -draw 'roundrectangle 1,2 34,17 8,8' -fill white \
    -draw 'circle 10,10 10,4' clipEdit/voiceChangeNoOpen.png

# The timeline needle's head: a blue pentagon pointing down onto the line.
convert -size 10x12 xc:none -fill '#148DFE' -draw 'polygon 0,0 9,0 9,7 5,11 4,11 0,7' \
    timeline/timelineNeedleHead.png

# The timeline cursor modes: the select arrow, the trim bracket and the trim
# cursor itself.
convert -size 20x20 xc:none -fill '#D4D4D4' -draw 'polygon 5,2 5,17 9,13 12,19 14,18 11,12 16,12' \
    timeline/cursor_arrow.png
convert -size 20x20 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'polyline 8,3 4,3 4,17 8,17' -draw 'polyline 12,3 16,3 16,17 12,17' \
    timeline/cursor_trim.png
convert -size 32x32 xc:none -fill none -stroke white -strokewidth 3 \
    -draw 'polyline 12,4 6,4 6,28 12,28' -draw 'polyline 20,4 26,4 26,28 20,28' \
    -stroke '#148DFE' -strokewidth 2 -draw 'line 16,2 16,30' timeline/cursor_icon.png

# The caption page's style buttons (bold, italic, underline) and its six
# alignment buttons: lines of text set left, centred or right, and columns
# set at the top, in the middle or at the bottom.
mkdir -p caption
convert -size 20x20 xc:none -fill '#D4D4D4' -font DejaVu-Sans-Bold -pointsize 15 -gravity center \
    -annotate +0+0 'B' caption/bold.png
convert -size 20x20 xc:none -fill '#D4D4D4' -font DejaVu-Serif -pointsize 15 -gravity center \
    -annotate 0x15+0+0 'I' caption/italic.png
convert -size 20x20 xc:none -fill '#D4D4D4' -font DejaVu-Sans -pointsize 13 -gravity center \
    -annotate +0-1 'U' -stroke '#D4D4D4' -strokewidth 1.5 -draw 'line 5,17 15,17' caption/underline.png
align() {
    convert -size 20x20 xc:none -stroke '#D4D4D4' -strokewidth 2 \
        -draw "line $1" -draw "line $2" -draw "line $3" -draw "line $4" "caption/$5.png"
}
align '3,4 17,4' '3,8 11,8' '3,12 17,12' '3,16 11,16' sortleft
align '3,4 17,4' '6,8 14,8' '3,12 17,12' '6,16 14,16' sortHCenter
align '3,4 17,4' '9,8 17,8' '3,12 17,12' '9,16 17,16' sortRight
align '4,3 4,17' '8,3 8,11' '12,3 12,17' '16,3 16,11' sortUp
align '4,3 4,17' '8,6 8,14' '12,3 12,17' '16,6 16,14' sortVCenter
align '4,3 4,17' '8,9 8,17' '12,3 12,17' '16,9 16,17' sortDown

# The clip background page: the four blur levels as one scene seen ever more
# blurred, and the small delete cross of the effect and filter rows.
for level in 0 1 2 3; do
    convert -size 60x60 xc:'#3A5D73' -fill '#E4C573' -draw 'circle 20,22 20,12' \
        -fill '#60AF99' -draw 'polygon 0,60 22,30 40,48 52,36 60,44 60,60' \
        -blur 0x$(( (level + 1) * 2 )) "clipEdit/blur_$level.png"
done
convert -size 15x15 xc:none -stroke '#D4D4D4' -strokewidth 1.5 -draw 'line 4,4 11,11' \
    -draw 'line 11,4 4,11' clipEdit/delete.png

# The browser's tab icons: white when the tab is not shown, blue when it is
# (the caption, sticker, effect, filter and adjustment shapes above are the
# white ones), and the logo over the tab column.
tab_icon() { # name colour drawing...
    name=$1 colour=$2
    shift 2
    convert -size 20x20 xc:none -fill "$colour" -stroke "$colour" "$@" "browser/$name.png"
}
for state in plain checked; do
    if [ "$state" = checked ]; then colour='#148DFE' suffix=_checked; else colour=white suffix=; fi
    tab_icon "btn_asset$suffix" "$colour" -fill none -strokewidth 1.5 \
        -draw 'roundrectangle 2,4 17,16 2,2' -fill "$colour" -draw 'polygon 8,7 8,13 13,10'
    tab_icon "btn_trans$suffix" "$colour" -fill none -strokewidth 1.5 \
        -draw 'rectangle 2,5 11,15' -draw 'rectangle 8,5 17,15' -draw 'line 8,15 11,5'
    tab_icon "btn_audio$suffix" "$colour" -strokewidth 0 -draw 'ellipse 6,15 3,2.5 0,360' \
        -draw 'ellipse 15,13 3,2.5 0,360' -draw 'rectangle 8,4 9,15' -draw 'rectangle 17,2 18,13' \
        -draw 'polygon 8,4 18,2 18,5 8,7'
    if [ "$state" = checked ]; then
        for shape in caption captionmodel sticker effect filter adjust; do
            convert "browser/btn_$shape.png" -fill "$colour" -colorize 100 "browser/btn_${shape}_checked.png"
        done
    fi
done
convert -size 78x43 xc:none -fill '#148DFE' -draw 'roundrectangle 1,4 34,38 8,8' \
    -fill white -draw 'polygon 13,13 13,29 26,21' -fill '#D4D4D4' -font DejaVu-Sans-Bold \
    -pointsize 13 -annotate +38+26 'Reel' browser/logo_version.png
# The effect page's tab-row arrows: light chevrons.
convert -size 22x40 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'polyline 13,14 8,20 13,26' browser/btn_tab_prev.png
convert -size 22x40 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'polyline 9,14 14,20 9,26' browser/btn_tab_next.png

# The timeline toolbar's edit commands, drawn at twice their 15-pixel size:
# light strokes when enabled, dim ones ("_disable") when not.
toolbar_icon() {
    name=$1
    shift
    convert -size 30x30 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2.5 "$@" \
        "timeline/$name.png"
    convert "timeline/$name.png" -channel RGB -fill '#5C5C5C' -colorize 100 \
        "timeline/${name}_disable.png"
}
# Undo and redo: a hooked arrow turning back, and its mirror image.
toolbar_icon btn_undo -draw "path 'M 9,11 L 19,11 A 6.5,6.5 0 0 1 19,24 L 11,24'" \
    -fill "#D4D4D4" -draw 'polygon 3,11 10,5 10,17'
toolbar_icon btn_redo -draw "path 'M 21,11 L 11,11 A 6.5,6.5 0 0 0 11,24 L 19,24'" \
    -fill "#D4D4D4" -draw 'polygon 27,11 20,5 20,17'
# Split: a clip cut in two at a line.
toolbar_icon btn_splite -draw 'rectangle 3,9 11,21' -draw 'rectangle 19,9 27,21' \
    -draw 'line 15,3 15,27'
# Delete: a bin with its lid.
toolbar_icon btn_del -draw 'line 5,7 25,7' -draw 'rectangle 12,3 18,7' \
    -draw 'polygon 8,10 22,10 20,27 10,27' -draw 'line 13,13 13,23' -draw 'line 17,13 17,23'
# Mirror: a shape and its reflection across a line.
toolbar_icon btn_mirror -draw 'polygon 12,6 12,24 3,24' -draw 'polygon 18,6 18,24 27,24' \
    -draw 'line 15,2 15,28'
# Rotate: a circle of arrow turning clockwise.
toolbar_icon btn_rotate -draw 'arc 5,5 25,25 20,300' -fill "#D4D4D4" \
    -draw 'polygon 25,3 26,13 17,9'
# Crop: two crossing corner brackets.
toolbar_icon btn_trim -draw 'polyline 8,2 8,22 28,22' -draw 'polyline 2,8 22,8 22,28'
# Freeze frame: a snowflake.
toolbar_icon btn_freeze -draw 'line 15,3 15,27' -draw 'line 5,9 25,21' -draw 'line 5,21 25,9' \
    -draw 'polyline 12,5 15,8 18,5' -draw 'polyline 12,25 15,22 18,25'
# Reverse: two arrows running opposite ways.
toolbar_icon btn_upend -draw 'line 6,10 26,10' -draw 'line 4,20 24,20' -fill "#D4D4D4" \
    -draw 'polygon 3,10 9,6 9,14' -draw 'polygon 27,20 21,16 21,24'

# The settings gear: a ring with six teeth round a hole.
convert -size 36x36 xc:none -fill '#D4D4D4' \
    -draw 'translate 18,18 rectangle -3,-17 3,17 rotate 60 rectangle -3,-17 3,17 rotate 60 rectangle -3,-17 3,17' \
    -draw 'circle 18,18 18,5' -fill none -stroke none \
    -alpha on \( -size 36x36 xc:none -fill black -draw 'circle 18,18 18,12' \) \
    -compose DstOut -composite common/setting.png
# The settings rows' arrow to a page: a thin chevron pointing right.
convert -size 20x20 xc:none -fill none -stroke '#D4D4D4' -strokewidth 2 \
    -draw 'polyline 7,3 14,10 7,17' common/btn_expand.png
