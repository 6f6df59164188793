#!/usr/bin/env python3
"""The browser build's finishing step (scripts/web-finish), the server that
sends its files (scripts/web-serve) and the app manifest, on a small fake
build: no emscripten or browser needed."""
import gzip
import http.client
import importlib.machinery
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FINISH = os.path.join(ROOT, 'scripts', 'web-finish')
PAGE = {'vorlix.html': b'<!doctype html>' + b'<p>page</p>' * 200, 'vorlix.js': b'var Module;' * 500,
        'vorlix.wasm': b'\0asm' + bytes(range(256)) * 40, 'vorlix.data': b'assets' * 1000}


def load_script(name):
    loader = importlib.machinery.SourceFileLoader(name.replace('-', '_'), os.path.join(ROOT, 'scripts', name))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def fake_build(folder):
    build = os.path.join(folder, 'web')
    os.makedirs(build)
    for name, data in PAGE.items():
        with open(os.path.join(build, name), 'wb') as f:
            f.write(data)
    # The icon tool's arguments: ASSETS SCENE OUT SIZE.
    tool = os.path.join(folder, 'make_icon')
    with open(tool, 'w') as f:
        f.write('#!/bin/sh\nprintf "png %s" "$4" > "$3"\n')
    os.chmod(tool, 0o755)
    return build, tool


def finish(build, tool):
    return subprocess.run([FINISH, build, ROOT, tool], capture_output=True, text=True)


def worker_build(build):
    with open(os.path.join(build, 'sw.js')) as f:
        first = f.readline()
    prefix = 'self.VORLIX_BUILD = '
    assert first.startswith(prefix), first
    return json.loads(first[len(prefix):].rstrip().rstrip(';'))


class FinishTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.build, self.tool = fake_build(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_the_build_gets_icons_manifest_worker_and_compressed_copies(self):
        r = finish(self.build, self.tool)
        self.assertEqual(r.returncode, 0, r.stderr)
        b = worker_build(self.build)
        self.assertEqual(b['files'][0], 'vorlix.html')  # the worker answers the folder's URL with it
        for f in b['files']:
            self.assertTrue(os.path.isfile(os.path.join(self.build, f)), f)
        for f in PAGE:
            self.assertIn(f, b['files'])
            with gzip.open(os.path.join(self.build, f + '.gz')) as z:
                self.assertEqual(z.read(), PAGE[f], f)
            if shutil.which('brotli'):
                out = subprocess.run(['brotli', '-d', '-c', os.path.join(self.build, f + '.br')], capture_output=True)
                self.assertEqual(out.stdout, PAGE[f], f)
        self.assertFalse(any(n.endswith('.png.gz') for n in os.listdir(os.path.join(self.build, 'icons'))))
        with open(os.path.join(self.build, 'icons', 'vorlix-512.png')) as f:
            self.assertEqual(f.read(), 'png 512')
        sizes = json.load(open(os.path.join(self.build, 'sizes.json')))
        self.assertEqual(sizes['version'], b['version'])
        self.assertEqual(sizes['files']['vorlix.wasm']['raw'], len(PAGE['vorlix.wasm']))
        self.assertLess(sizes['files']['vorlix.data']['gzip'], len(PAGE['vorlix.data']))

    def test_the_version_follows_the_files(self):
        self.assertEqual(finish(self.build, self.tool).returncode, 0)
        first = worker_build(self.build)['version']
        self.assertEqual(finish(self.build, self.tool).returncode, 0)
        self.assertEqual(worker_build(self.build)['version'], first, 'the same files, the same version')
        # A new program: a new version, and compressed copies of the new file.
        wasm = os.path.join(self.build, 'vorlix.wasm')
        with open(wasm, 'ab') as f:
            f.write(b'rebuilt')
        later = os.path.getmtime(wasm + '.gz') + 2
        os.utime(wasm, (later, later))
        self.assertEqual(finish(self.build, self.tool).returncode, 0)
        self.assertNotEqual(worker_build(self.build)['version'], first)
        with gzip.open(wasm + '.gz') as z:
            self.assertTrue(z.read().endswith(b'rebuilt'))

    def test_the_page_learns_the_programs_unpacked_size(self):
        page = os.path.join(self.build, 'vorlix.html')
        with open(page, 'wb') as f:
            f.write(b'<script>var wasmBytes = 0;</script>' + PAGE['vorlix.html'])
        self.assertEqual(finish(self.build, self.tool).returncode, 0)
        size = len(PAGE['vorlix.wasm'])
        with open(page, 'rb') as f:
            self.assertIn(b'var wasmBytes = %d;' % size, f.read())
        # A rebuilt program: the page says its new size, and so do its copies.
        wasm = os.path.join(self.build, 'vorlix.wasm')
        with open(wasm, 'ab') as f:
            f.write(b'rebuilt')
        self.assertEqual(finish(self.build, self.tool).returncode, 0)
        with gzip.open(page + '.gz') as z:
            self.assertIn(b'var wasmBytes = %d;' % (size + 7), z.read())

    def test_missing_pieces_stop_the_build(self):
        cases = [
            ('no program', lambda: os.remove(os.path.join(self.build, 'vorlix.wasm')), 'vorlix.wasm is missing'),
            ('no icon tool', lambda: os.remove(self.tool), 'no icon tool'),
            ('a failing icon tool', lambda: open(self.tool, 'w').write('#!/bin/sh\nexit 3\n'), ''),
        ]
        for what, breakIt, message in cases:
            with self.subTest(what):
                shutil.rmtree(self.dir)
                os.makedirs(self.dir)
                self.build, self.tool = fake_build(self.dir)
                breakIt()
                r = finish(self.build, self.tool)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(message, r.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.build, 'sizes.json')))


class ManifestTest(unittest.TestCase):
    def test_the_manifest_installs_a_full_screen_landscape_app_with_the_drawn_icons(self):
        with open(os.path.join(ROOT, 'web', 'manifest.webmanifest')) as f:
            m = json.load(f)
        self.assertEqual(m['display'], 'fullscreen')
        self.assertEqual(m['orientation'], 'landscape')
        self.assertTrue(m['name'] and m['short_name'])
        self.assertEqual(m['start_url'], 'vorlix.html')
        drawn = {load_script('web-finish').icon_name(s): s for s in load_script('web-finish').ICON_SIZES}
        sizes = {}
        for icon in m['icons']:
            self.assertIn(icon['src'], drawn)
            self.assertEqual(icon['sizes'], '%dx%d' % (drawn[icon['src']], drawn[icon['src']]))
            sizes[drawn[icon['src']]] = icon
        # What browsers ask of an installable app.
        self.assertIn(192, sizes)
        self.assertIn(512, sizes)


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        build, tool = fake_build(cls.dir)
        assert finish(build, tool).returncode == 0
        # A stale brotli copy: older than its file, so never sent.
        with open(os.path.join(build, 'vorlix.data.br'), 'wb') as f:
            f.write(b'old')
        past = os.path.getmtime(os.path.join(build, 'vorlix.data')) - 100
        os.utime(os.path.join(build, 'vorlix.data.br'), (past, past))
        os.makedirs(os.path.join(cls.dir, 'secret'))
        serve = load_script('web-serve')
        serve.Handler.quiet = True
        cls.server = serve.http.server.ThreadingHTTPServer(
            ('127.0.0.1', 0), lambda *a, **k: serve.Handler(*a, directory=build, **k))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.build = build

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.dir)

    def get(self, path, headers=None):
        c = http.client.HTTPConnection('127.0.0.1', self.server.server_address[1], timeout=10)
        c.request('GET', path, headers=headers or {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_each_file_goes_out_in_the_best_fresh_copy_the_browser_accepts(self):
        br = shutil.which('brotli') is not None
        cases = [
            # path, Accept-Encoding, expected Content-Encoding, Content-Type
            ('/vorlix.wasm', 'gzip, deflate, br', 'br' if br else 'gzip', 'application/wasm'),
            ('/vorlix.wasm', 'gzip', 'gzip', 'application/wasm'),
            ('/vorlix.wasm', 'br;q=0, gzip;q=0.5', 'gzip', 'application/wasm'),
            ('/vorlix.wasm', '', None, 'application/wasm'),
            ('/vorlix.data', 'br, gzip', 'gzip', 'application/octet-stream'),  # its .br is stale
            ('/vorlix.js?v=1', 'br', 'br' if br else None, 'text/javascript; charset=utf-8'),
            ('/vorlix.webmanifest', 'gzip', 'gzip', 'application/manifest+json'),
            ('/sw.js', 'gzip, br', None, 'text/javascript; charset=utf-8'),
            ('/icons/vorlix-192.png', 'gzip, br', None, 'image/png'),
        ]
        for path, accept, coding, ctype in cases:
            with self.subTest(path=path, accept=accept):
                r, body = self.get(path, {'Accept-Encoding': accept})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader('Content-Encoding'), coding)
                self.assertEqual(r.getheader('Content-Type'), ctype)
                self.assertEqual(r.getheader('Vary'), 'Accept-Encoding')
                self.assertEqual(r.getheader('Cache-Control'), 'no-cache')
                name = path.split('?')[0].lstrip('/')
                original = open(os.path.join(self.build, name), 'rb').read()
                if coding == 'gzip':
                    body = gzip.decompress(body)
                elif coding == 'br':
                    body = subprocess.run(['brotli', '-d', '-c'], input=body, capture_output=True).stdout
                self.assertEqual(body, original)

    def test_the_root_opens_the_game_and_nothing_else_is_shown(self):
        r, _ = self.get('/?autoplay=1')
        self.assertEqual((r.status, r.getheader('Location')), (302, '/vorlix.html?autoplay=1'))
        for path in ['/icons/', '/../secret/', '/nothing.js', '/%2e%2e/secret']:
            with self.subTest(path):
                self.assertEqual(self.get(path)[0].status, 404)

    def test_an_unchanged_file_is_not_sent_again(self):
        r, _ = self.get('/vorlix.wasm', {'Accept-Encoding': 'gzip'})
        again, body = self.get('/vorlix.wasm', {'Accept-Encoding': 'gzip', 'If-Modified-Since': r.getheader('Last-Modified')})
        self.assertEqual((again.status, body), (304, b''))


if __name__ == '__main__':
    unittest.main(verbosity=2)
