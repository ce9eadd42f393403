// rgxProxyScript URL HOST: runs the proxy script read from standard input
// and writes what its FindProxyForURL(URL, HOST) returns. It limits its own
// processor time and memory first; the script sees only the standard helper
// functions (no files, no network: name lookups answer dotted addresses
// alone). Exit status 1 when the script fails or returns no text.
#include "platform/kernel/ResourceLimits.h"

#include <duktape.h>

#include <cstdio>
#include <string>

namespace {

constexpr std::size_t maxScript = 256 * 1024;

const char helpers[] = R"JS(
function isPlainHostName(h) { return String(h).indexOf('.') < 0; }
function dnsDomainIs(h, d) {
  h = String(h); d = String(d);
  return h.length >= d.length && h.substring(h.length - d.length) == d;
}
function localHostOrDomainIs(h, hd) { h = String(h); return h == hd || hd.lastIndexOf(h + '.', 0) == 0; }
function isDotted(h) { return /^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(String(h)); }
function dnsResolve(h) { return isDotted(h) ? String(h) : null; }
function isResolvable(h) { return isDotted(h); }
function myIpAddress() { return '127.0.0.1'; }
function dnsDomainLevels(h) { return String(h).split('.').length - 1; }
function toNumber(a) {
  var p = String(a).split('.');
  return ((p[0] << 24) >>> 0) + (p[1] << 16) + (p[2] << 8) + (p[3] | 0);
}
function isInNet(h, pattern, mask) {
  var a = dnsResolve(h);
  if (a == null || !isDotted(pattern) || !isDotted(mask)) return false;
  return ((toNumber(a) & toNumber(mask)) >>> 0) == ((toNumber(pattern) & toNumber(mask)) >>> 0);
}
function shExpMatch(s, e) {
  var r = String(e).replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
  return new RegExp('^' + r + '$').test(String(s));
}
function weekdayRange() { return true; }
function dateRange() { return true; }
function timeRange() { return true; }
)JS";

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    LimitOwnResource(ResourceLimit::ProcessorSeconds, 2);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve far more address space than this.
    LimitOwnResource(ResourceLimit::AddressSpaceBytes, 256u << 20);
#endif
    LimitOwnResource(ResourceLimit::OpenFiles, 8);
    std::string script;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        script.append(buffer, n);
        if (script.size() > maxScript)
            return 1;
    }
    duk_context* context = duk_create_heap_default();
    if (!context)
        return 1;
    int status = 1;
    if (duk_peval_string(context, helpers) == 0) {
        duk_pop(context);
        duk_push_lstring(context, script.data(), script.size());
        duk_push_string(context, "proxy script");
        if (duk_pcompile(context, 0) == 0 && duk_pcall(context, 0) == 0) {
            duk_pop(context);
            if (duk_get_global_string(context, "FindProxyForURL") && duk_is_function(context, -1)) {
                duk_push_string(context, argv[1]);
                duk_push_string(context, argv[2]);
                if (duk_pcall(context, 2) == 0 && duk_is_string(context, -1)) {
                    std::fputs(duk_get_string(context, -1), stdout);
                    status = 0;
                }
            }
        }
    }
    duk_destroy_heap(context);
    return status;
}
