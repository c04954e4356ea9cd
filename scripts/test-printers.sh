# Sourced by start-cups.sh once CUPS runs: the test printers of the kinds people have
# besides the PDF test printer.
#  - Three driverless IPP Everywhere printers made with CUPS' printer simulator
#    (ippeveprinter) on localhost, as a Japanese home inkjet; CUPS makes their queues
#    itself (lpadmin -m everywhere). Each keeps every job it receives in a folder. The
#    third takes no PDF, only Apple and PWG raster and JPEG, so CUPS rasterises each page
#    for it (pdftopdf, Ghostscript, rastertopwg) as for most home inkjets.
#  - A queue on a vendor PPD from Gutenprint (an Epson photo inkjet sold in Japan),
#    with its driver filters taken out so that cups-pdf writes the page as a PDF.
# Sourcing again replaces the simulators with fresh ones and the queues with new ones.

pelmo_ipp_port=8631
pelmo_ipp_nocustom_port=8632
pelmo_ipp_urf_port=8633
pelmo_printers_state=/var/spool/pelmo-ipp
pelmo_vendor_model=escp2-ep801a

# Stops a process started by an earlier set-up, known by its pid file; only when that
# pid still runs the program it was.
pelmo_stop_started() {
    local pidfile=$1 program=$2 pid tries
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    rm -f "$pidfile"
    [[ $pid =~ ^[0-9]+$ ]] || return 0
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$program" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for tries in $(seq 1 50); do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$program" ] || return 0
        # A child left unreaped (the sourcing shell is its parent) is gone all the same.
        grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null && return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    return 0
}

pelmo_port_open() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A D-Bus bus of our own: ippeveprinter will not start without a system bus for its
# DNS-SD client, even with advertising off. Nothing else uses it.
pelmo_start_bus() {
    local dir=$1 pid
    pelmo_stop_started "$dir/dbus.pid" dbus-daemon
    rm -f "$dir/bus"
    cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    pid=$(dbus-daemon --config-file="$dir/bus.conf" --fork --print-pid) || return 1
    echo "$pid" >"$dir/dbus.pid"
}

# pelmo_start_ipp_printer ROOT DIR NAME PORT JOBS [--no-custom|--urf]: one driverless
# printer that keeps its jobs in JOBS, and its CUPS queue NAME.
pelmo_start_ipp_printer() {
    local root=$1 dir=$2 name=$3 port=$4 jobs=$5 variant=${6:-} pid tries
    local state="$dir/$name"
    pelmo_stop_started "$state.pid" ippeveprinter
    rm -rf "$state.spool"
    mkdir -p "$state.spool" "$jobs"
    chmod 0777 "$jobs"
    bash "$root/tests/printer/ipp-inkjet-attributes.sh" ${variant:+"$variant"} >"$state.conf" || return 1
    # Advertising off (-r off); the formats it takes are in the attributes (ippeveprinter
    # takes no -f beside -a). The jobs' documents and attributes go to JOBS through
    # the print command.
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus" PELMO_IPP_JOBS="$jobs" \
        ippeveprinter -r off -n localhost -p "$port" -d "$state.spool" -a "$state.conf" \
        -c "$root/tests/printer/ipp-keep-job" "Pelmora Test Inkjet $name" \
        </dev/null >"$state.log" 2>&1 &
    pid=$!
    disown "$pid" 2>/dev/null || true
    echo "$pid" >"$state.pid"
    # It listens once its attributes are loaded.
    for tries in $(seq 1 200); do
        pelmo_port_open "$port" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if ! pelmo_port_open "$port"; then
        echo "test-printers.sh: the driverless printer $name does not answer:" >&2
        cat "$state.log" >&2
        return 1
    fi
    "${pelmo_as_root[@]}" lpadmin -p "$name" -E -v "ipp://localhost:$port/ipp/print" \
        -m everywhere -o printer-error-policy=abort-job || return 1
    "${pelmo_as_root[@]}" cupsenable "$name"
    "${pelmo_as_root[@]}" cupsaccept "$name"
}

# The vendor queue: Gutenprint's PPD for the model, its filters taken out, so CUPS
# treats it as a PostScript printer and cups-pdf (a configuration of its own) writes
# the pages at the PPD's sizes.
pelmo_add_vendor_queue() {
    local dir=$1 name=$2 out=$3 driver ppd="$1/vendor.ppd"
    driver=$(compgen -G '/usr/lib/cups/driver/gutenprint.5.*' | head -n 1) || true
    if [ -z "$driver" ]; then
        echo "test-printers.sh: Gutenprint's CUPS driver is not installed" >&2
        return 1
    fi
    "$driver" cat "gutenprint.${driver##*/gutenprint.}://$pelmo_vendor_model/expert" \
        2>/dev/null | grep -v -E '^\*cupsFilter2?:' >"$ppd" || true
    if ! grep -q '^\*PageSize w283h420' "$ppd"; then
        echo "test-printers.sh: no usable PPD for $pelmo_vendor_model from $driver" >&2
        return 1
    fi
    pelmo_cups_pdf_queue "$name" pelmovendor "$out" "$ppd" -o PageSize=A4 2>/dev/null
}

pelmo_test_printers_setup() {
    local root=$1 dir=$pelmo_printers_state
    pelmo_as_root=()
    [ "$(id -u)" -eq 0 ] || pelmo_as_root=(sudo)
    local missing=()
    local tool
    for tool in ippeveprinter dbus-daemon; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "test-printers.sh: missing ${missing[*]} (scripts/packages.sh)" >&2
        return 1
    fi

    # The simulators run as the user who runs the tests; only CUPS needs root.
    "${pelmo_as_root[@]}" mkdir -p "$dir"
    "${pelmo_as_root[@]}" chown "$(id -u):$(id -g)" "$dir"
    pelmo_start_bus "$dir" || return 1
    pelmo_start_ipp_printer "$root" "$dir" PelmoTestIPP "$pelmo_ipp_port" \
        "$dir/jobs-PelmoTestIPP" || return 1
    pelmo_start_ipp_printer "$root" "$dir" PelmoTestIPPNoCustom "$pelmo_ipp_nocustom_port" \
        "$dir/jobs-PelmoTestIPPNoCustom" --no-custom || return 1
    pelmo_start_ipp_printer "$root" "$dir" PelmoTestURF "$pelmo_ipp_urf_port" \
        "$dir/jobs-PelmoTestURF" --urf || return 1
    pelmo_add_vendor_queue "$dir" PelmoTestVendor /var/spool/pelmo-pdf-vendor || return 1

    export PELMO_IPP_PRINTER=PelmoTestIPP
    export PELMO_IPP_JOBS="$dir/jobs-PelmoTestIPP"
    export PELMO_IPP_NOCUSTOM_PRINTER=PelmoTestIPPNoCustom
    export PELMO_IPP_NOCUSTOM_JOBS="$dir/jobs-PelmoTestIPPNoCustom"
    export PELMO_URF_PRINTER=PelmoTestURF
    export PELMO_URF_JOBS="$dir/jobs-PelmoTestURF"
    export PELMO_VENDOR_PRINTER=PelmoTestVendor
    export PELMO_VENDOR_PDF_DIR="/var/spool/pelmo-pdf-vendor/$(id -un)"
}
