#!/usr/bin/env python3
"""The web page as an app on a phone, in headless Chromium with a phone's screen:
- A first visit through web/serve.py on a slow connection: the loading screen's figures rise to the
  total of the game's files (a screenshot of it on the way); the page transfers at most 4 MB, the
  service worker's copy included; Chromium finds nothing against installing it
  (Page.getInstallabilityErrors); the manifest's icons load at their sizes; the settings panel says
  the browser may clear the progress (persistent storage refused).
- Offline: the server stopped and the network cut, the page starts again from its service worker,
  shows the main panel and starts a battle; persistent storage granted, the settings panel says so.
  A screenshot of that start as an installed app (display-mode fullscreen).
- An update: a new build served in the old one's place is taken up by the service worker while the
  old build plays on; at the next start the page is the new build's and the old cache is gone.
- The same first visit through Debian's nginx with web/nginx.conf (started here on a free port of
  127.0.0.1, its prefix and logs in the build folder) transfers at most 4 MB.

Needs Debian's chromium, chromium-driver, python3-selenium, nginx and
libnginx-mod-http-brotli-static (scripts/install-deps)."""
import argparse
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

from browser import Failure, browser_log, open_browser

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "web")
ART = os.path.join(HERE, "..", "..", "assets", "atlases")
sys.path.insert(0, WEB)
import make_site  # noqa: E402
import serve  # noqa: E402

BEGAN = time.monotonic()
FIRST_VISIT_LIMIT = 4_000_000
# A phone's slow connection, so that the loading screen shows a while: bytes a second.
SLOW = {"offline": False, "latency": 40, "downloadThroughput": 1_000_000, "uploadThroughput": 500_000}
OFFLINE = {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
ONLINE = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
GAME_FILE = re.compile(r"^shoucheng\.[0-9a-f]{12}\.(js|wasm|data)$")
STORAGE_TEXT = "panelRoot/SettingPanel/window/list/Viewport/Content/storageText"
KEPT_TEXT = "浏览器将长期保留存档"
MAY_BE_CLEARED_TEXT = "浏览器空间不足时可能清除存档"
# Records each of the loading screen's figures until the game starts.
WATCH_LOADING = """
window.loadingSeen = [];
document.addEventListener('DOMContentLoaded', function () {
  var box = document.getElementById('loading');
  var record = function () {
    var seen = window.loadingSeen, last = seen[seen.length - 1];
    var now = [Number(box.dataset.fetched), Number(box.dataset.total), document.getElementById('count').textContent];
    if (!last || last[0] !== now[0]) seen.push(now);
  };
  record();
  new MutationObserver(record).observe(box, {attributes: true, attributeFilter: ['data-fetched']});
});
"""


def say(text):
    print(f"web app test [{time.monotonic() - BEGAN:5.1f} s]: {text}", flush=True)


def build_hash(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        found = re.search(r"var CACHE = '(shoucheng-[0-9a-f]+)'", f.read())
    if not found:
        raise Failure(f"{site}/sw.js names no cache")
    return found.group(1)


class Page:
    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def later(self, script, *args):
        """Runs a script that ends by calling its last argument with the answer."""
        return self.driver.execute_async_script(script, *args)

    def command(self, cmd, **args):
        args["cmd"] = cmd
        answer = json.loads(self.js("return Module.shoucheng.command(arguments[0])", json.dumps(args)))
        if answer.get("ok") is not True:
            raise Failure(f"{cmd} {args} was answered {answer}")
        return answer

    def wait(self, what, predicate, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            found = predicate()
            if found:
                return found
            if time.monotonic() > deadline:
                raise Failure(f"{what} within {timeout} s:\n{browser_log(self.driver)}")
            time.sleep(0.1)

    def open(self):
        self.driver.get(self.url + "?automation=1&seed=7")

    def wait_started(self):
        def started():
            state = self.js("return [document.body.dataset.started || '', document.body.dataset.failed || '']")
            if state[1]:
                raise Failure(f"the page failed to start:\n{browser_log(self.driver)}")
            return state[0]
        self.wait("the game did not start", started)
        self.command("step", frames=5)

    def caches(self):
        """{cache name: the paths it holds} of the page's origin."""
        return self.later("""
            var done = arguments[arguments.length - 1], all = {};
            caches.keys().then(function (names) {
              return Promise.all(names.map(function (name) {
                return caches.open(name).then(function (c) { return c.keys(); }).then(function (keys) {
                  all[name] = keys.map(function (r) { return new URL(r.url).pathname.slice(1); }).sort();
                });
              }));
            }).then(function () { done(all); }, function (e) { done({error: String(e)}); });""")

    def wait_cached(self, cache, files):
        """Waits until the service worker controls the page and `cache` holds all of `files`; the
        page's caches then."""
        def ready():
            if not self.js("return !!navigator.serviceWorker.controller"):
                return None
            held = self.caches()
            return held if sorted(held.get(cache, [])) == sorted(files) else None
        return self.wait(f"the service worker did not keep {cache} with {len(files)} files", ready)

    def shown_panels(self):
        panels = self.command("state", only=["panels"])["state"]["panels"]
        return {name for name, shown in panels.items() if shown}

    def storage_text(self, shot=None):
        self.command("click", path="panelRoot/MainPanel/hud/openSet")
        self.command("step", frames=3)
        if shot:
            self.shot(shot)
        node = self.command("tree", path=STORAGE_TEXT)["tree"]
        text = next(c["text"] for c in node["components"] if c["type"] == "Label")
        self.command("click", path="panelRoot/SettingPanel/window/okBtn")
        self.command("step", frames=3)
        return text if node["activeInHierarchy"] else None

    def shot(self, path):
        self.driver.save_screenshot(path)
        say(f"screenshot {path}")


def precached_files(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        return json.loads(re.search(r"var FILES = (\[.*\]);", f.read()).group(1))


def check_headers(url, site, what):
    """The types, encodings and cache headers a server sends for the page's kinds of file."""
    game = {os.path.splitext(n)[1]: n for n in os.listdir(site) if GAME_FILE.match(n)}
    cases = [  # path, Accept-Encoding, Content-Type, Content-Encoding, Cache-Control
        ("", "br, gzip", "text/html", "br", "no-cache"),
        ("sw.js", "gzip", "text/javascript", "gzip", "no-cache"),
        ("manifest.webmanifest", "", "application/manifest+json", None, "no-cache"),
        ("icons/icon-192.png", "br, gzip", "image/png", None, "no-cache"),
        (game[".wasm"], "gzip, deflate, br", "application/wasm", "br", "immutable"),
        (game[".wasm"], "identity", "application/wasm", None, "immutable"),
        (game[".data"], "gzip", "application/octet-stream", "gzip", "immutable"),
        (game[".js"], "br", "text/javascript", "br", "immutable"),
    ]
    for path, accepted, kind, encoding, cache in cases:
        request = urllib.request.Request(url + path, headers={"Accept-Encoding": accepted})
        with urllib.request.urlopen(request, timeout=10) as response:
            headers = response.headers
            response.read()
        found = (headers.get("Content-Type", "").split(";")[0], headers.get("Content-Encoding"),
                 cache in headers.get("Cache-Control", ""))
        if found != (kind, encoding, True):
            raise Failure(f"{what} sends /{path} (Accept-Encoding: {accepted!r}) as {found[0]}, encoded "
                          f"{found[1]}, Cache-Control {headers.get('Cache-Control')!r}: not as {kind}, "
                          f"encoded {encoding}, {cache}")
    say(f"{what} sends the right types, encodings and cache headers ({len(cases)} cases)")


def check_transfer(page, site, sent, what):
    """Once the service worker keeps every file of the first visit, at most 4 MB have been sent."""
    page.wait_cached(build_hash(site), precached_files(site))
    total = sent()
    if total > FIRST_VISIT_LIMIT:
        raise Failure(f"a first visit through {what} transferred {total / 1e6:.2f} MB, more than "
                      f"{FIRST_VISIT_LIMIT / 1e6:.0f} MB")
    say(f"a first visit through {what} transferred {total / 1e6:.2f} MB (the service worker's copy included)")


def check_loading_figures(page, site, shots):
    """On a slow connection the loading screen shows the bytes fetched rising to the game's files'
    total; a screenshot on the way."""
    total = sum(os.path.getsize(os.path.join(site, n)) for n in os.listdir(site) if GAME_FILE.match(n))
    page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW)
    page.open()
    shot = os.path.join(shots, "web-loading.png")
    page.wait("the loading screen was not seen half way", lambda: 0.3 < page.js(
        "var l = document.getElementById('loading'); return l.dataset.fetched / l.dataset.total") < 0.9)
    page.shot(shot)
    page.wait_started()
    page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", ONLINE)
    seen = page.js("return window.loadingSeen")
    fetched = [s[0] for s in seen]
    if len(seen) < 5 or fetched != sorted(fetched) or any(s[1] != total for s in seen) or fetched[-1] != total:
        raise Failure(f"the loading screen's figures did not rise to the total {total}: {seen}")
    last = f"已载入 {total / 1e6:.1f} / {total / 1e6:.1f} MB"
    if seen[-1][2] != last:
        raise Failure(f"the loading screen's last text is {seen[-1][2]!r}, not {last!r}")
    say(f"the loading figures rose through {len(seen)} steps to {seen[-1][2]}")


def check_installable(page):
    errors = page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors")
    if errors:
        raise Failure(f"Chromium would not install the page: {errors}")
    icons = page.later("""
        var done = arguments[arguments.length - 1];
        fetch('manifest.webmanifest').then(function (r) { return r.json(); }).then(function (manifest) {
          return Promise.all(manifest.icons.map(function (icon) {
            return new Promise(function (loaded) {
              var image = new Image();
              image.onload = function () { loaded([icon.src, icon.sizes, image.naturalWidth + 'x' + image.naturalHeight]); };
              image.onerror = function () { loaded([icon.src, icon.sizes, 'not loaded']); };
              image.src = icon.src;
            });
          }));
        }).then(done, function (e) { done(String(e)); });""")
    wrong = [icon for icon in icons if icon[1] != icon[2]] if isinstance(icons, list) else icons
    if wrong or len(icons) < 3:
        raise Failure(f"the manifest's icons do not load at their sizes: {icons}")
    say(f"installable; the manifest's {len(icons)} icons load at their sizes")


def check_storage_text(page, expected, what, shot=None):
    text = page.storage_text(shot)
    if text != expected:
        raise Failure(f"with persistent storage {what} the settings panel says {text!r}, not {expected!r}")
    say(f"persistent storage {what}: the settings panel says {text}")


def check_offline(page, server, shots):
    """The server stopped and the network cut, the page starts from its service worker and plays."""
    server.stop()
    page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", OFFLINE)
    page.driver.execute_cdp_cmd("Browser.grantPermissions", {"origin": page.url.rstrip("/"),
                                                             "permissions": ["durableStorage"]})
    page.open()
    page.wait_started()
    page.wait("the main panel did not show offline", lambda: "MainPanel" in page.shown_panels())
    page.command("step", frames=60)
    page.shot(os.path.join(shots, "web-app-start.png"))
    check_storage_text(page, KEPT_TEXT, "granted", os.path.join(shots, "web-settings-storage.png"))
    page.command("click", path="panelRoot/MainPanel/startGame")
    page.command("step", frames=120)
    if "BattlePanel" not in page.shown_panels():
        raise Failure(f"offline, the start button did not start a battle: {page.shown_panels()}")
    say("offline: the page started from its service worker and a battle began")
    page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", ONLINE)


def check_update(page, site, port, work):
    """A new build in the old one's place: taken up while the old one plays, used at the next start."""
    old = build_hash(site)
    with open(os.path.join(WEB, "index.html"), encoding="utf-8") as f:
        marked = f.read().replace("<title>", "<!-- the next build -->\n<title>", 1)
    index = os.path.join(work, "index.html")
    with open(index, "w", encoding="utf-8") as f:
        f.write(marked)
    new_site = os.path.join(work, "next-site")
    new = "shoucheng-" + make_site.build(os.path.join(site, "..", "page"), WEB, ART, new_site,
                                         compressed=False, index=index)
    if new == old:
        raise Failure("the next build has the same hash as the last")
    server = serve.make_server(new_site, port, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        page.open()  # the old build, from its cache; the service worker finds the new one
        page.wait_started()
        held = page.wait_cached(new, precached_files(new_site))
        page.wait("the old build's cache was not deleted", lambda: list(page.caches()) == [new])
        page.command("step", frames=30)  # the old build plays on
        page.open()
        page.wait_started()
        if "the next build" not in page.js("return document.documentElement.outerHTML"):
            raise Failure("the start after the update is still the old build's page")
        if "MainPanel" not in page.shown_panels():
            raise Failure("the new build does not show the main panel")
        say(f"the new build {new} was taken up while the old one ran ({len(held[new])} files); "
            f"at the next start it runs; {old} is gone")
    finally:
        server.stop()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_nginx(site):
    """Debian's nginx with web/nginx.conf on a free port, its prefix the build folder; (process, url,
    access log)."""
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    if not os.access(nginx, os.X_OK):
        raise Failure("nginx is missing (scripts/install-deps installs it)")
    prefix = os.path.abspath(os.path.join(site, ".."))
    if os.path.basename(os.path.abspath(site)) != "site":
        raise Failure(f"{site}: web/nginx.conf serves the folder site/ of its prefix")
    port = free_port()
    with open(os.path.join(WEB, "nginx.conf"), encoding="utf-8") as f:
        conf = f.read()
    if "listen 127.0.0.1:8041;" not in conf:
        raise Failure("web/nginx.conf does not listen on 127.0.0.1:8041")
    conf = conf.replace("listen 127.0.0.1:8041;", f"listen 127.0.0.1:{port};") \
        .replace("pid nginx.pid;", "pid nginx-test.pid;") \
        .replace("access_log nginx-access.log", "access_log nginx-test-access.log")
    conf_path = os.path.join(prefix, "nginx-test.conf")
    with open(conf_path, "w", encoding="utf-8") as f:
        f.write(conf)
    log = os.path.join(prefix, "nginx-test-access.log")
    open(log, "w").close()
    process = subprocess.Popen([nginx, "-p", prefix + "/", "-c", conf_path, "-e", "nginx-test-error.log",
                                "-g", "daemon off; master_process off;"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 10
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            if process.poll() is not None or time.monotonic() > deadline:
                process.kill()
                with open(os.path.join(prefix, "nginx-test-error.log"), errors="replace") as f:
                    raise Failure(f"nginx did not start:\n{process.stdout.read().decode(errors='replace')}{f.read()}")
            time.sleep(0.05)
    return process, f"http://127.0.0.1:{port}/", log


def nginx_sent(log):
    """The body bytes nginx has sent since the last call (its access log's figures)."""
    total = 0
    with open(log, encoding="utf-8") as f:
        for line in f:
            total += int(line.split()[-1])
    open(log, "w").close()
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True, help="the built page's folder (build-web/site)")
    parser.add_argument("--shots", required=True, help="where the screenshots go")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="shoucheng-web-app-")
    driver = server = nginx = None
    try:
        server = serve.make_server(args.site, 0, quiet=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        port = server.server_address[1]
        driver = open_browser(os.path.join(work, "profile"))
        driver.set_page_load_timeout(60)
        driver.set_script_timeout(30)
        driver.execute_cdp_cmd("Network.enable", {})  # network conditions take effect only with it
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_LOADING})
        page = Page(driver, f"http://127.0.0.1:{port}/")

        check_loading_figures(page, args.site, args.shots)
        check_transfer(page, args.site, server.sent.take, "web/serve.py")
        check_headers(page.url, args.site, "web/serve.py")
        check_installable(page)
        check_storage_text(page, MAY_BE_CLEARED_TEXT, "refused")
        check_offline(page, server, args.shots)
        server = None
        check_update(page, args.site, port, work)

        nginx, url, log = start_nginx(args.site)
        behind_nginx = Page(driver, url)
        behind_nginx.open()
        behind_nginx.wait_started()
        check_transfer(behind_nginx, args.site, lambda: nginx_sent(log), "nginx")
        check_headers(url, args.site, "nginx")
        say("passed")
    except Failure as failure:
        print(f"web app test: FAILED: {failure}", flush=True)
        sys.exit(1)
    finally:
        if nginx is not None:
            nginx.terminate()
            nginx.wait(timeout=10)
        if driver is not None:
            driver.quit()
        if server is not None:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
