// Start-up to the first window on a real X server, program against program:
//   misura_avvio RUNS PROGRAM [PROGRAM...] [-- ARGS...]
// Each run starts one program (taking turns, so a busy machine weighs on all alike), times from
// the fork to the X server's MapNotify of the program's first top-level window, waits for it
// to settle, then reads its peak memory (VmHWM) and what it has mapped: the web engine and the
// libraries that only an OpenGL context brings in (Mesa's drivers, LLVM) should be absent.
// It then ends the program. One line per run, and min/median/max per program at the end.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double adesso() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What a context for OpenGL or the web engine brings into a process.
const char *const Vietati[] = {"WebEngine", "_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libEGL_mesa"};

struct Esito {
    double secondi = -1;
    long piccoKiB = -1;
    std::set<std::string> vietati;
};

std::string nomeFinestra(xcb_connection_t *c, xcb_window_t w) {
    auto ck = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t *r = xcb_get_property_reply(c, ck, nullptr);
    std::string s;
    if (r) {
        s.assign(static_cast<const char *>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
        free(r);
    }
    return s;
}

Esito esegui(xcb_connection_t *c, const std::string &programma, const std::vector<std::string> &argomenti,
             double attesaMassima) {
    Esito e;
    std::vector<char *> argv{const_cast<char *>(programma.c_str())};
    for (const auto &a : argomenti) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const double t0 = adesso();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(programma.c_str(), argv.data());
        _exit(127);
    }
    // The first top-level window mapped on this server is the program's: nothing else runs here.
    const int fd = xcb_get_file_descriptor(c);
    while (e.secondi < 0 && adesso() - t0 < attesaMassima) {
        while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY && e.secondi < 0) {
                e.secondi = adesso() - t0;
                auto *m = reinterpret_cast<xcb_map_notify_event_t *>(ev);
                if (getenv("MISURA_NOMI"))
                    std::fprintf(stderr, "  mapped: \"%s\"\n", nomeFinestra(c, m->window).c_str());
            }
            free(ev);
        }
        if (e.secondi >= 0) break;
        fd_set f;
        FD_ZERO(&f);
        FD_SET(fd, &f);
        timeval tv{0, 2000};
        select(fd + 1, &f, nullptr, nullptr, &tv);
        if (waitpid(pid, nullptr, WNOHANG) == pid) return e;  // ended before any window
    }
    // Let it paint and go idle before reading what it holds.
    usleep(500000);
    const std::string proc = "/proc/" + std::to_string(pid) + "/";
    std::ifstream stato(proc + "status");
    for (std::string riga; std::getline(stato, riga);)
        if (riga.rfind("VmHWM:", 0) == 0) e.piccoKiB = std::atol(riga.c_str() + 6);
    std::ifstream mappe(proc + "maps");
    for (std::string riga; std::getline(mappe, riga);)
        for (const char *v : Vietati)
            if (riga.find(v) != std::string::npos) e.vietati.insert(riga.substr(riga.rfind(' ') + 1));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Let the server forget the window before the next run.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) free(ev);
    return e;
}

void riassunto(const char *cosa, std::vector<double> v, const char *unita) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double mediana = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    std::printf("  %-6s min %8.3f  median %8.3f  max %8.3f %s\n", cosa, v.front(), mediana, v.back(), unita);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: misura_avvio GIRI PROGRAMMA [PROGRAMMA...] [-- ARGOMENTI...]\n");
        return 2;
    }
    const int giri = std::atoi(argv[1]);
    std::vector<std::string> programmi, argomenti;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) programmi.push_back(argv[i]);
    for (++i; i < argc; ++i) argomenti.push_back(argv[i]);

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "misura_avvio: nessun server X (DISPLAY)\n");
        return 1;
    }
    const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t maschera = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, radice, XCB_CW_EVENT_MASK, &maschera);
    xcb_flush(c);

    std::vector<std::vector<Esito>> esiti(programmi.size());
    bool pulito = true;
    for (int g = 0; g < giri; ++g)
        for (size_t p = 0; p < programmi.size(); ++p) {
            Esito e = esegui(c, programmi[p], argomenti, 120);
            std::printf("run %2d  %-40s %7.3f s  %7.1f MiB", g + 1, programmi[p].c_str(), e.secondi,
                        double(e.piccoKiB) / 1024);
            for (const auto &v : e.vietati) std::printf("  %s", v.c_str());
            std::printf("\n");
            std::fflush(stdout);
            esiti[p].push_back(e);
        }
    for (size_t p = 0; p < programmi.size(); ++p) {
        std::vector<double> t, m;
        std::set<std::string> vietati;
        for (const Esito &e : esiti[p]) {
            if (e.secondi >= 0) t.push_back(e.secondi);
            if (e.piccoKiB >= 0) m.push_back(double(e.piccoKiB) / 1024);
            vietati.insert(e.vietati.begin(), e.vietati.end());
        }
        std::printf("%s: %zu of %d runs reached a window\n", programmi[p].c_str(), t.size(), giri);
        riassunto("time", t, "s");
        riassunto("peak", m, "MiB");
        std::printf("  mapped: %s\n",
                    vietati.empty() ? "no web engine, no OpenGL driver" : "web engine or OpenGL driver:");
        for (const auto &v : vietati) std::printf("    %s\n", v.c_str());
        pulito = pulito && t.size() == size_t(giri);
    }
    xcb_disconnect(c);
    return pulito ? 0 : 1;
}
