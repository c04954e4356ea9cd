// A SANE backend for the tests: one flatbed, "pelmotest:flatbed", that scans the PNM
// file named by PELMO_TEST_SCAN (P5 grey or P6 colour, 8 bits). libsane's dll backend
// loads it as any other (dll.conf in SANE_CONFIG_DIR lists "pelmotest", and it looks
// for libsane-pelmotest.so.1 on LD_LIBRARY_PATH). It starts only when asked for colour
// at PELMO_TEST_SCAN_DPI, as a scanner would give another picture otherwise.
// PELMO_TEST_SCAN_FRAMES=separate sends red, green and blue one after another, as
// three-pass scanners do; =16bit sends 16-bit samples; PELMO_TEST_SCAN_HOLD=1 stops
// sending halfway until the scan is cancelled.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every call works on this one global, whatever handle the frontend passes; sane_pelmotest_open
// resets it, so settings, loaded pixels and the cancelled flag last until the next open.
struct State
{
    SANE_Int resolution = 75;
    char mode[16] = "Gray";
    // Always three bytes per pixel: a P5 file has its grey copied into all three, so reads never
    // need to know the file's format.
    std::vector<unsigned char> pixels; // RGB
    int width = 0, height = 0;
    // Stays 0 for interleaved scans; with separate frames each sane_pelmotest_start moves it on by
    // one.
    int frame = 0; // 0 all, 1..3 red, green, blue
    // Bytes already returned by sane_pelmotest_read for the current frame.
    size_t sent = 0;
    // True from a successful start until EOF or cancel; option changes are refused meanwhile.
    bool scanning = false;
    // Set only by a cancel during a scan, and then every start and read answers
    // SANE_STATUS_CANCELLED until the device is opened again.
    bool cancelled = false;
};
State state;

SANE_Device device{"flatbed", "Pelmora", "test flatbed", "flatbed scanner"};
const SANE_Device *devices[] = {&device, nullptr};
// A SANE word list: the first entry is how many values follow, here 4.
SANE_Word resolutions[] = {4, 75, 150, 300, 600};
SANE_String_Const modes[] = {SANE_VALUE_SCAN_MODE_COLOR, SANE_VALUE_SCAN_MODE_GRAY, nullptr};
// Filled by sane_pelmotest_init: option 0 is the option count, 1 the resolution, 2 the mode.
SANE_Option_Descriptor options[3];

std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

bool load()
{
    FILE *f = std::fopen(env("PELMO_TEST_SCAN").c_str(), "rb");
    if (!f)
        return false;
    char magic[3] = {};
    int maxval = 0;
    // Only magic[1] is checked and maxval must be 255, so only 8-bit P5 or P6 pass; the size
    // bounds keep the buffer below 20000 x 20000 x 3 bytes.
    const bool ok =
        std::fscanf(f, "%2s %d %d %d", magic, &state.width, &state.height, &maxval) == 4 &&
        maxval == 255 && (magic[1] == '5' || magic[1] == '6') && state.width > 0 &&
        state.height > 0 && state.width < 20000 && state.height < 20000;
    if (!ok) {
        std::fclose(f);
        return false;
    }
    // Skips the single whitespace byte after maxval, where the binary samples start.
    std::fgetc(f);
    const int channels = magic[1] == '6' ? 3 : 1;
    std::vector<unsigned char> raw(size_t(state.width) * state.height * channels);
    const bool read = std::fread(raw.data(), 1, raw.size(), f) == raw.size();
    std::fclose(f);
    // For grey, channels is 1 and every c reads raw[i], so pixel i becomes three equal bytes.
    state.pixels.resize(size_t(state.width) * state.height * 3);
    for (size_t i = 0; i < size_t(state.width) * state.height; ++i)
        for (int c = 0; c < 3; ++c)
            state.pixels[i * 3 + c] = raw[i * channels + (channels == 3 ? c : 0)];
    // A short file still leaves pixels filled (the missing tail stays zero), but the start that
    // called this fails.
    return read;
}

bool separate()
{
    return env("PELMO_TEST_SCAN_FRAMES") == "separate";
}
bool wide()
{
    return env("PELMO_TEST_SCAN_FRAMES") == "16bit";
}

} // namespace

extern "C" {

SANE_Status sane_pelmotest_init(SANE_Int *version, SANE_Auth_Callback)
{
    if (version)
        *version = SANE_VERSION_CODE(1, 0, 0);
    options[0] = {SANE_NAME_NUM_OPTIONS,
                  "",
                  "",
                  SANE_TYPE_INT,
                  SANE_UNIT_NONE,
                  sizeof(SANE_Word),
                  SANE_CAP_SOFT_DETECT,
                  SANE_CONSTRAINT_NONE,
                  {nullptr}};
    options[1] = {SANE_NAME_SCAN_RESOLUTION,
                  "",
                  "",
                  SANE_TYPE_INT,
                  SANE_UNIT_DPI,
                  sizeof(SANE_Word),
                  SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                  SANE_CONSTRAINT_WORD_LIST,
                  {nullptr}};
    // The brace initialiser can only set the union's first member, so the list pointers are
    // assigned afterwards.
    options[1].constraint.word_list = resolutions;
    options[2] = {SANE_NAME_SCAN_MODE,
                  "",
                  "",
                  SANE_TYPE_STRING,
                  SANE_UNIT_NONE,
                  16,
                  SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                  SANE_CONSTRAINT_STRING_LIST,
                  {nullptr}};
    options[2].constraint.string_list = modes;
    return SANE_STATUS_GOOD;
}

void sane_pelmotest_exit() {}

SANE_Status sane_pelmotest_get_devices(const SANE_Device ***list, SANE_Bool)
{
    *list = devices;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_pelmotest_open(SANE_String_Const name, SANE_Handle *handle)
{
    // An empty name also opens the flatbed.
    if (name[0] && std::strcmp(name, "flatbed") != 0)
        return SANE_STATUS_INVAL;
    state = State();
    *handle = &state;
    return SANE_STATUS_GOOD;
}

void sane_pelmotest_close(SANE_Handle) {}

const SANE_Option_Descriptor *sane_pelmotest_get_option_descriptor(SANE_Handle, SANE_Int n)
{
    return n >= 0 && n < 3 ? &options[n] : nullptr;
}

SANE_Status sane_pelmotest_control_option(SANE_Handle, SANE_Int n, SANE_Action action, void *value,
                                          SANE_Int *info)
{
    if (info)
        *info = 0;
    if (action == SANE_ACTION_GET_VALUE) {
        // Option 0 reports the option count, 3, as SANE requires.
        if (n == 0)
            *static_cast<SANE_Word *>(value) = 3;
        else if (n == 1)
            *static_cast<SANE_Word *>(value) = state.resolution;
        else if (n == 2)
            std::strcpy(static_cast<char *>(value), state.mode);
        else
            return SANE_STATUS_INVAL;
        return SANE_STATUS_GOOD;
    }
    if (action != SANE_ACTION_SET_VALUE || state.scanning)
        return SANE_STATUS_INVAL;
    if (n == 1) {
        const SANE_Word v = *static_cast<SANE_Word *>(value);
        // Accepts only a listed value: 300 passes at resolutions[3]; 200 is refused and the
        // setting stays.
        for (int i = 1; i <= resolutions[0]; ++i)
            if (resolutions[i] == v) {
                state.resolution = v;
                return SANE_STATUS_GOOD;
            }
        return SANE_STATUS_INVAL;
    }
    if (n == 2) {
        const char *v = static_cast<const char *>(value);
        if (std::strcmp(v, SANE_VALUE_SCAN_MODE_COLOR) && std::strcmp(v, SANE_VALUE_SCAN_MODE_GRAY))
            return SANE_STATUS_INVAL;
        // Bounded copy into the 16-byte buffer the descriptor of option 2 announces.
        std::snprintf(state.mode, sizeof state.mode, "%s", v);
        return SANE_STATUS_GOOD;
    }
    return SANE_STATUS_INVAL;
}

SANE_Status sane_pelmotest_get_parameters(SANE_Handle, SANE_Parameters *p)
{
    const int depth = wide() ? 16 : 8;
    const int samples = separate() ? 1 : 3;
    // With separate frames, frame 1 is red, 2 green and anything else blue, including 0 before the
    // first start.
    p->format = !separate()        ? SANE_FRAME_RGB
                : state.frame == 1 ? SANE_FRAME_RED
                : state.frame == 2 ? SANE_FRAME_GREEN
                                   : SANE_FRAME_BLUE;
    p->last_frame = !separate() || state.frame == 3;
    p->pixels_per_line = state.width;
    p->lines = state.height;
    p->depth = depth;
    // For example 151 pixels, interleaved, 16 bits: 151 * 3 * 16 / 8 = 906 bytes.
    p->bytes_per_line = state.width * samples * depth / 8;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_pelmotest_start(SANE_Handle)
{
    if (state.cancelled)
        return SANE_STATUS_CANCELLED;
    // The first start checks mode and resolution and loads the file; with separate frames the
    // following starts give green and blue, and a fourth start fails until the device is opened
    // again.
    if (state.frame == 0) {
        if (std::strcmp(state.mode, SANE_VALUE_SCAN_MODE_COLOR) != 0 ||
            state.resolution != std::atoi(env("PELMO_TEST_SCAN_DPI").c_str()) || !load())
            return SANE_STATUS_INVAL;
    } else if (!separate() || state.frame >= 3) {
        return SANE_STATUS_INVAL;
    }
    // Interleaved scans keep frame 0, so each new start reloads the file.
    state.frame = separate() ? state.frame + 1 : 0;
    state.sent = 0;
    state.scanning = true;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_pelmotest_read(SANE_Handle, SANE_Byte *data, SANE_Int max, SANE_Int *length)
{
    *length = 0;
    if (state.cancelled)
        return SANE_STATUS_CANCELLED;
    SANE_Parameters p;
    // Takes the same sizes the frontend was given, so total matches what it expects for this
    // frame.
    sane_pelmotest_get_parameters(&state, &p);
    const size_t total = size_t(p.bytes_per_line) * p.lines;
    // Returning zero bytes with success makes the frontend read again; only a cancel ends this
    // loop.
    if (env("PELMO_TEST_SCAN_HOLD") == "1" && state.sent >= total / 2) {
        // The motor stalls: nothing more comes until the scan is cancelled.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return SANE_STATUS_GOOD;
    }
    // EOF ends the frame and clears scanning, so a later cancel no longer marks the state
    // cancelled.
    if (state.sent >= total) {
        state.scanning = false;
        return SANE_STATUS_EOF;
    }
    const int bytes = wide() ? 2 : 1;
    const int samples = separate() ? 1 : 3;
    size_t n = std::min(total - state.sent, size_t(max));
    // Keeps each 16-bit sample whole within one read.
    n -= n % bytes;
    for (size_t i = 0; i < n; i += bytes) {
        // Worked example, interleaved 8-bit: byte offset 4 is sample 4, pixel 1, channel 1
        // (green); separate frames take the channel from frame instead.
        const size_t sample = (state.sent + i) / bytes;
        const size_t pixel = sample / samples;
        const int channel = separate() ? state.frame - 1 : int(sample % samples);
        const unsigned char v = state.pixels[pixel * 3 + channel];
        if (bytes == 2) {
            // Multiplying by 257 spreads 0..255 over 0..65535 (255 gives 65535); memcpy writes it
            // in the host's byte order.
            const unsigned short w = static_cast<unsigned short>(v * 257);
            std::memcpy(data + i, &w, 2);
        } else {
            data[i] = v;
        }
    }
    state.sent += n;
    *length = SANE_Int(n);
    return SANE_STATUS_GOOD;
}

void sane_pelmotest_cancel(SANE_Handle)
{
    // A cancel outside a scan only clears scanning and leaves later starts free.
    if (state.scanning)
        state.cancelled = true;
    state.scanning = false;
}

SANE_Status sane_pelmotest_set_io_mode(SANE_Handle, SANE_Bool nonBlocking)
{
    // Only blocking reads are offered, matching the select fd being unsupported.
    return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

SANE_Status sane_pelmotest_get_select_fd(SANE_Handle, SANE_Int *)
{
    return SANE_STATUS_UNSUPPORTED;
}
}
