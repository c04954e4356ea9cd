# Sourced by test.sh after the build: makes sure CUPS runs and offers the test
# printers, then exports where the tests find them. Safe to source again.
#   PELMO_TEST_PRINTER    the PDF queue's name
#   PELMO_PDF_DIR         where cups-pdf writes this user's jobs of that queue
#   PELMO_REQUIRE_PRINTER 1: the printing tests fail instead of skipping without it
# and the printers of other kinds (scripts/test-printers.sh):
#   PELMO_IPP_PRINTER           a driverless IPP Everywhere queue (ippeveprinter)
#   PELMO_IPP_JOBS              one folder per job it received: document + attributes
#   PELMO_IPP_NOCUSTOM_PRINTER  the same printer without user-defined sizes and 長形3号
#   PELMO_IPP_NOCUSTOM_JOBS     its job folders
#   PELMO_URF_PRINTER           a driverless queue whose printer takes no PDF, only raster
#   PELMO_URF_JOBS              its job folders: the URF or PWG raster CUPS made
#   PELMO_VENDOR_PRINTER        a queue on a Gutenprint Epson PPD, printing to PDF
#   PELMO_VENDOR_PDF_DIR        where its PDFs land
pelmo_cups_running() {
    lpstat -r 2>/dev/null | grep -q 'scheduler is running'
}

# A queue on a PPD that writes its jobs as PDF files into OUT/<user> through cups-pdf, with
# a configuration of its own (the NAME in the device URI picks it), so the system's
# cups-pdf queue keeps its settings. Runs its commands through ${pelmo_as_root[@]}.
#   pelmo_cups_pdf_queue QUEUE NAME OUT PPD [lpadmin option...]
pelmo_cups_pdf_queue() {
    local queue=$1 name=$2 out=$3 ppd=$4
    shift 4
    "${pelmo_as_root[@]}" tee "/etc/cups/cups-pdf-$name.conf" >/dev/null <<CONF
Out $out/\${USER}
AnonDirName $out/anonymous
Label 1
Grp lpadmin
DecodeHexStrings 1
CONF
    "${pelmo_as_root[@]}" mkdir -p "$out"
    "${pelmo_as_root[@]}" lpadmin -p "$queue" -E -v "cups-pdf:/$name" -P "$ppd" "$@" \
        -o printer-error-policy=abort-job || return 1
    "${pelmo_as_root[@]}" cupsenable "$queue"
    "${pelmo_as_root[@]}" cupsaccept "$queue"
}

pelmo_cups_setup() {
    local root queue ppd out tries
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    queue=PelmoTestPDF
    ppd="$root/tests/printer/pelmo-test.ppd"
    out=/var/spool/pelmo-pdf

    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
        echo "start-cups.sh: not root and no sudo; the printing tests will skip" >&2
        return 0
    fi
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)

    # lpstat -r exits 0 either way; only its words tell.
    if ! pelmo_cups_running; then
        "${as_root[@]}" cupsd
        for tries in $(seq 1 100); do
            pelmo_cups_running && break
            sleep 0.2
        done
    fi
    if ! pelmo_cups_running; then
        echo "start-cups.sh: the CUPS scheduler does not answer" >&2
        return 1
    fi

    pelmo_as_root=("${as_root[@]}")
    pelmo_cups_pdf_queue "$queue" pelmo "$out" "$ppd" || return 1
    # Only when the system has no default printer: the first use of the print dialog
    # then finds this one.
    if ! lpstat -d 2>/dev/null | grep -q ': '; then
        "${as_root[@]}" lpadmin -d "$queue"
    fi

    export PELMO_TEST_PRINTER="$queue"
    export PELMO_PDF_DIR="$out/$(id -un)"
    export PELMO_REQUIRE_PRINTER=1

    # shellcheck source=scripts/test-printers.sh
    source "$root/scripts/test-printers.sh"
    pelmo_test_printers_setup "$root" || return 1
}
pelmo_cups_setup
