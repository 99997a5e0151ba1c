# Shared by the scripts that drive the real program under Xvfb with xdotool (sourced, not run).
# By default there is no window manager: the keyboard goes to the window under the pointer, so every
# key is sent with the pointer over the window meant. With xd_wm=openbox (PELMORA_WM=openbox; set
# before xd_start_x) the screen has one, as a user's has: windows get frames and their own places,
# and keys go to the active window, so a window is activated before its keys.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELMORA_BUILD_DIR:-$root/build}
program=$build/bin/Pelmora
xd_wm=${PELMORA_WM:-}

xd_need() {
    for tool in Xvfb xdotool xwininfo import djpeg convert ${xd_wm:+$xd_wm}; do
        command -v "$tool" >/dev/null || { echo "$0: '$tool' is missing (bash scripts/setup.sh)" >&2; exit 1; }
    done
    [ -x "$program" ] || { echo "$0: $program is not built (bash scripts/build.sh)" >&2; exit 1; }
}

# Starts a private X server; sets DISPLAY.
xd_start_x() {
    local n
    for n in $(seq 90 130); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
        Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xd_xpid=$!
        export DISPLAY=:$n
        for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
        xdotool getmouselocation >/dev/null 2>&1 || continue
        [ -n "$xd_wm" ] || return 0
        "$xd_wm" --sm-disable >/dev/null 2>&1 &
        xd_wmpid=$!
        # It manages the screen once it has put up its check window.
        for _ in $(seq 100); do
            xwininfo -root -children 2>/dev/null | grep -q '"Openbox"' && return 0
            sleep 0.1
        done
        echo "$0: the window manager $xd_wm did not start" >&2
        exit 1
    done
    echo "$0: no X server could be started" >&2
    exit 1
}

xd_stop_x() {
    [ -n "${xd_wmpid:-}" ] && kill "$xd_wmpid" 2>/dev/null; wait "${xd_wmpid:-}" 2>/dev/null || true
    [ -n "${xd_xpid:-}" ] && kill "$xd_xpid" 2>/dev/null; wait "$xd_xpid" 2>/dev/null || true
}

# Starts the program in the folder $1 with the sandboxed home $2; sets xd_pid. With xd_user set
# (a uid) and the script running as root, the program runs as that user, so that a folder the user
# may not write is really refused (root ignores permissions); the caller hands the user its files.
xd_start_program() {
    local dir=$1 home=$2 as=()
    mkdir -p "$home"
    if [ -n "${xd_user:-}" ] && [ "$(id -u)" = 0 ]; then
        as=(setpriv --reuid="$xd_user" --regid="$xd_user" --clear-groups --)
        chown "$xd_user:$xd_user" "$home"
    fi
    (cd "$dir" && exec "${as[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home" "$program" >>"$home/program.log" 2>&1) &
    xd_pid=$!
    xd_wait_title "^Pelmora" 30 >/dev/null
    sleep 1
}

# Waits until a window whose title matches the pattern shows; prints its id.
xd_wait_title() {
    local pattern=$1 seconds=${2:-20} w
    for _ in $(seq $((seconds * 10))); do
        for w in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w")" = "Qt Selection Owner for Pelmora" ] && continue
            echo "$w"
            return 0
        done
        sleep 0.1
    done
    echo "$0: no window '$pattern' after $seconds s" >&2
    return 1
}

xd_gone_title() {
    local pattern=$1
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# A window's inside on the screen, as "X Y W H". (xdotool's own position counts a window manager's
# frame twice.)
xd_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# The same with the window manager's frame, where there is one.
xd_frame_geometry() {
    local w=$1 parent
    parent=$(xwininfo -tree -id "$w" | awk '/Parent window id/ { print $4 }')
    [ "$parent" = "$(xwininfo -root | awk '/Window id/ { print $4 }')" ] || w=$parent
    xd_geometry "$w"
}
# Makes the window the active one under a window manager.
xd_activate() { [ -z "$xd_wm" ] || xdotool windowactivate --sync "$1" 2>/dev/null || true; }

# The main window's top-left corner on the screen, as "X Y".
xd_origin() {
    local w g
    w=$(xd_wait_title '^Pelmora' 10) || return 1
    g=($(xd_geometry "$w"))
    echo "${g[0]} ${g[1]}"
}

# Pointer to x y of the main window (client pixels).
xd_at() { local o; o=($(xd_origin)); xdotool mousemove $((o[0] + $1)) $((o[1] + $2)); }
xd_click() { xd_at "$1" "$2"; xdotool click 1; sleep 0.3; }
xd_drag() {
    xd_at "$1" "$2"; xdotool mousedown 1; sleep 0.2
    local i; for i in 1 2 3 4 5; do xd_at $(($1 + ($3 - $1) * i / 5)) $(($2 + ($4 - $2) * i / 5)); sleep 0.1; done
}
xd_drop() { xdotool mouseup 1; sleep 0.3; }
# Keys to the main window.
# A click on the toolbar's empty end first makes the main window the active one.
xd_keys() { xd_at 760 33; xdotool click 1; xd_at 200 200; xdotool key --delay 80 "$@"; sleep 0.4; }
# Keys to a dialog: the pointer goes over the named window first.
xd_keys_to() {
    local w g
    w=$(xd_wait_title "$1" 20) || return 1
    shift
    g=($(xd_geometry "$w"))
    xd_activate "$w"
    xdotool mousemove $((g[0] + g[2] / 2)) $((g[1] + g[3] / 2))
    xdotool key --delay 80 "$@"
    sleep 0.4
}
# Clicks x y of the named window; a negative x counts from its right edge (buttons that sit on the
# right of a window whose width follows its title or contents).
xd_click_in() {
    local w g x
    w=$(xd_wait_title "$1" 20) || return 1
    g=($(xd_geometry "$w"))
    x=$2; [ "$x" -ge 0 ] || x=$((g[2] + x))
    xdotool mousemove $((g[0] + x)) $((g[1] + $3)) click 1
    sleep 0.3
}
# Answers the message box (or dialog) over the main window with a key, Return by default.
xd_answer() { xd_at 400 300; xdotool key --delay 80 "${@:-Return}"; sleep 0.6; }
# The main window's part of the screen (with its frame and whatever lies over it, as a menu).
xd_shot_window() {
    local w g
    w=$(xd_wait_title '^Pelmora' 10) || return 1
    g=($(xd_frame_geometry "$w"))
    import -window root -crop "${g[2]}x${g[3]}+${g[0]}+${g[1]}" +repage "$xd_shots/$1.png"
    echo "  screenshot $1.png"
}
xd_shot() { import -window root "$xd_shots/$1.png"; echo "  screenshot $1.png"; }
