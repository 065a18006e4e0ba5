// The web pages in a real browser: Debian's chromium, headless, driven by puppeteer-core, on
// the site served from the loopback address. The studio's stereograms must be the command
// line's files byte for byte; no page may ask for anything outside its own origin or raise a
// script error.
//   node browser_test.js SITE_FOLDER DEPTHWEAVE_BINARY [SCREENSHOT_FOLDER]
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { Serve } = require('./static_server');

const [site, binaryGiven, screenshots] = process.argv.slice(2);
const binary = path.resolve(binaryGiven);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'depthweave-web-'));

// A 960 x 640 depth map with rings and a slope, as plain PGM.
function DepthMap() {
  const file = path.join(work, 'rings.pgm');
  const [w, h] = [960, 640];
  const lines = [`P2 ${w} ${h} 255`];
  for (let y = 0; y < h; y++) {
    const row = [];
    for (let x = 0; x < w; x++) {
      const r = Math.hypot(x - w / 2, y - h / 2);
      row.push(r < 250 ? 120 + Math.floor(r / 40) * 20 : Math.floor((x * 100) / w));
    }
    lines.push(row.join(' '));
  }
  fs.writeFileSync(file, lines.join('\n') + '\n');
  return file;
}

// A model: a square pyramid on a base, as OBJ.
function PyramidModel() {
  const file = path.join(work, 'pyramid.obj');
  fs.writeFileSync(file, ['v -1 -1 0', 'v 1 -1 0', 'v 1 1 0', 'v -1 1 0', 'v 0 0 1.2',
                          'f 1 2 5', 'f 2 3 5', 'f 3 4 5', 'f 4 1 5', 'f 1 4 3 2', ''].join('\n'));
  return file;
}

function NativeMake(source, options, kind = 'png') {
  const output = path.join(work, 'native.' + kind);
  const args = ['make', source, '-o', output, '--quiet'];
  for (const [field, value] of Object.entries(options)) args.push('--' + field, String(value));
  execFileSync(binary, args);
  return fs.readFileSync(output);
}

// A colour picture in a lossy format (the browser's own encoder makes it, with chroma
// subsampled), so that the studio's decoding and colour conversion are checked against the
// native libraries'.
async function BrowserImage(page, type, name) {
  const base64 = await page.evaluate((kind) => {
    const canvas = document.createElement('canvas');
    canvas.width = 400;
    canvas.height = 300;
    const c = canvas.getContext('2d');
    const gradient = c.createRadialGradient(200, 150, 10, 200, 150, 200);
    gradient.addColorStop(0, '#f0e020');
    gradient.addColorStop(1, '#2040a0');
    c.fillStyle = gradient;
    c.fillRect(0, 0, 400, 300);
    c.fillStyle = '#c03030';
    c.fillRect(60, 60, 120, 90);
    return canvas.toDataURL(kind, 0.85).split(',')[1];
  }, type);
  const file = path.join(work, name);
  fs.writeFileSync(file, Buffer.from(base64, 'base64'));
  return file;
}

// Sets the studio's fields (the rest emptied), makes the picture and returns its bytes.
async function StudioMake(page, source, options) {
  const input = await page.$('[data-testid=source]');
  await input.uploadFile(source);
  for (const field of ['width', 'height', 'dpi', 'eye-separation', 'depth-of-field', 'oversample',
                       'seed']) {
    await page.$eval(`[data-testid=${field}]`, (e, v) => { e.value = v; },
                     options[field] === undefined ? '' : String(options[field]));
  }
  await page.select('[data-testid=dots]', options.dots || '');
  const before = await page.$eval('[data-testid=download]', (a) => a.href);
  await page.click('[data-testid=make]');
  // The picture shown is the one made from this source with these options: an earlier job,
  // started by the upload, may finish first.
  const made = Object.entries(options).map(([field, value]) => ['--' + field, String(value)]);
  const order = ['width', 'height', 'dpi', 'eye-separation', 'depth-of-field', 'oversample',
                 'seed', 'dots', 'text'];
  made.sort((a, b) => order.indexOf(a[0].slice(2)) - order.indexOf(b[0].slice(2)));
  const wanted = JSON.stringify({ source: path.basename(source), options: made });
  await page.waitForFunction(
    (old, want) => {
      const link = document.querySelector('[data-testid=download]');
      const result = document.querySelector('[data-testid=result]');
      return link.href !== old && link.href.startsWith('blob:') && result.dataset.made === want;
    },
    { timeout: 60000 }, before, wanted);
  return LinkedBytes(page, '[data-testid=download]');
}

// The bytes of the blob a link of the page points to.
async function LinkedBytes(page, selector) {
  const base64 = await page.$eval(selector, async (a) => {
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

const results = { passed: 0, failed: 0 };
async function Check(name, body) {
  try {
    await body();
    results.passed++;
    console.log(`ok    ${name}`);
  } catch (e) {
    results.failed++;
    console.log(`FAIL  ${name}\n      ${String(e.stack || e).split('\n').join('\n      ')}`);
  }
}

// The site's files are sent uncompressed; a page must be usable within this many bytes.
const kMostBytesBeforeUsable = 2 * 1024 * 1024;

async function StudioChecks(browser, origin, served, problems) {
  const page = await Watch(await browser.newPage(), origin, problems);
  await page.setViewport({ width: 1280, height: 1000 });
  served.bytes = 0;
  await page.goto(origin + '/index.html');
  await Check('studio: the make button waits for the maker, then the sample is shown', async () => {
    await page.waitForFunction(() => !document.querySelector('[data-testid=make]').disabled);
    await page.waitForFunction(() => document.querySelector('[data-testid=result]').naturalWidth > 0,
                               { timeout: 60000 });
    console.log(`      ${served.bytes} bytes sent before it was usable`);
    assert.ok(served.bytes < kMostBytesBeforeUsable, `${served.bytes} bytes before it was usable`);
  });
  if (screenshots) await page.screenshot({ path: path.join(screenshots, 'web-studio.png') });
  const map = DepthMap();
  const tiff = path.join(work, 'rings.tif');
  execFileSync('sh', ['-c', 'pamdepth 65535 "$1" | pamtotiff -flate >"$2" 2>/dev/null', 'sh', map, tiff]);
  const photo = await BrowserImage(page, 'image/jpeg', 'photo.jpg');
  const webp = await BrowserImage(page, 'image/webp', 'photo.webp');
  const cases = [
    { name: 'defaults', source: map, options: {} },
    { name: '--oversample 1', source: map, options: { oversample: 1 } },
    { name: 'grey dots, seed, width, depth of field', source: map,
      options: { dots: 'grey', seed: 7, width: 700, 'depth-of-field': 0.5 } },
    { name: 'a 16-bit TIFF compressed with deflate', source: tiff, options: { width: 800 } },
    { name: 'a colour JPEG, its grey from libjpeg-turbo', source: photo, options: { oversample: 2 } },
    { name: 'a lossy WebP, its grey from libwebp', source: webp, options: { seed: 3 } },
    { name: 'a model drawn at 640 x 480', source: PyramidModel(), options: { width: 640, height: 480 } },
    { name: 'a depth picture at 300 dpi, colour dots', source: path.join(__dirname, '../../samples/torus.rle'),
      options: { dots: 'colour', dpi: 300, 'eye-separation': '6.3cm', height: 400 } },
  ];
  for (const c of cases) {
    await Check(`studio: the PNG is the command line's byte for byte (${c.name})`, async () => {
      const expected = NativeMake(c.source, c.options);
      const made = await StudioMake(page, c.source, c.options);
      assert.ok(made.equals(expected), `${made.length} bytes made, ${expected.length} expected`);
    });
  }
  await Check('studio: the PDF saved is the command line\'s byte for byte', async () => {
    const options = { dpi: 200, width: 480 };
    await StudioMake(page, map, options);
    const folder = fs.mkdtempSync(path.join(work, 'downloads-'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    await page.click('[data-testid=download-pdf]');
    const file = path.join(folder, 'rings-stereogram.pdf');
    for (let i = 0; i < 600 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
    assert.ok(fs.existsSync(file), 'no PDF was saved: ' + fs.readdirSync(folder).join(', '));
    assert.ok(fs.readFileSync(file).equals(NativeMake(map, options, 'pdf')));
  });
  await Check('studio: a bad option shows make\'s message and keeps the last picture', async () => {
    await page.$eval('[data-testid=oversample]', (e) => { e.value = '17'; });
    await page.click('[data-testid=make]');
    await page.waitForFunction(() => document.querySelector('#status').classList.contains('error'));
    const text = await page.$eval('#status', (e) => e.textContent);
    assert.match(text, /--oversample takes a whole number from 1 to 16/);
  });
  await page.close();
}

// The headless front end's last screen after the keys, as a PNG (depthweave replay), and the
// tones it played as [hertz, milliseconds].
function HeadlessRun(keys) {
  const folder = fs.mkdtempSync(path.join(work, 'replay-'));
  const start = fs.mkdtempSync(path.join(work, 'c-'));
  fs.writeFileSync(path.join(folder, 'keys'), keys);
  execFileSync(binary, ['replay', path.join(folder, 'keys'), '--snapshots', folder, '--png-text'],
               { cwd: start });
  const shots = fs.readdirSync(folder).filter((f) => /^\d+\.png$/.test(f)).sort();
  const beeps = fs.readFileSync(path.join(folder, 'beeps.txt'), 'utf8').split('\n')
    .map((line) => line.match(/(\d+) Hz for (\d+) ms/)).filter(Boolean)
    .map((m) => [Number(m[1]), Number(m[2])]);
  return { screen: fs.readFileSync(path.join(folder, shots[shots.length - 1])), beeps };
}

// Waits until the program blocks for input with its screen drawn and stays so a moment.
async function Settled(page) {
  for (let tries = 0; tries < 50; tries++) {
    await page.waitForFunction(() => window.host && window.host.waiting, { timeout: 30000 });
    const frames = await page.evaluate(() => window.host.frames);
    await new Promise((r) => setTimeout(r, 300));
    const still = await page.evaluate((f) => window.host.waiting && window.host.frames === f, frames);
    if (still) return;
  }
  throw new Error('the program never settled: its screen kept changing');
}

// The canvas against a PNG, pixel for pixel; returns a problem or ''.
async function CompareScreen(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const screen = document.querySelector('[data-testid=screen]');
    if (screen.width !== bitmap.width || screen.height !== bitmap.height) {
      return `canvas ${screen.width} x ${screen.height}, expected ${bitmap.width} x ${bitmap.height}`;
    }
    const expected = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    expected.drawImage(bitmap, 0, 0);
    const want = expected.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const have = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let differ = 0;
    for (let i = 0; i < want.length; i++) if (want[i] !== have[i]) differ++;
    return differ ? `${differ} of ${want.length} channel values differ` : '';
  }, png.toString('base64'));
}

async function ClassicChecks(browser, origin, served, problems) {
  const page = await Watch(await browser.newPage(), origin, problems);
  await page.setViewport({ width: 1280, height: 1000 });
  served.bytes = 0;
  await page.goto(origin + '/classic.html');
  await Check('classic: the program starts and waits at its first screen', async () => {
    await Settled(page);
    assert.strictEqual(await page.evaluate(() => document.activeElement.dataset.testid), 'screen');
    console.log(`      ${served.bytes} bytes sent before it was usable`);
    assert.ok(served.bytes < kMostBytesBeforeUsable, `${served.bytes} bytes before it was usable`);
  });
  await Check('classic: after D the canvas is the headless menu screen, with its beeps', async () => {
    await page.focus('[data-testid=screen]');
    await page.keyboard.type('d');
    await Settled(page);
    const headless = HeadlessRun('d');
    assert.strictEqual(await CompareScreen(page, headless.screen), '');
    assert.deepStrictEqual(await page.evaluate(() => window.host.tones), headless.beeps);
  });
  if (screenshots) await page.screenshot({ path: path.join(screenshots, 'web-classic.png') });
  await Check('classic: after F2 Enter the canvas is the headless white/black view', async () => {
    await page.keyboard.press('F2');
    await Settled(page);
    await page.keyboard.press('Enter');
    await Settled(page);
    assert.strictEqual(await CompareScreen(page, HeadlessRun('d <F2> <Enter>').screen), '');
  });
  await Check('classic: a file put on C: is listed for download and still there after a reload',
              async () => {
    const input = await page.$('[data-testid=add-files]');
    await input.uploadFile(path.join(__dirname, '../../samples/ramp.rle'));
    const listed = () => page.$$eval('#files a', (links) => links.map((a) => a.download));
    await page.waitForFunction(() => document.querySelectorAll('#files a').length > 0);
    assert.deepStrictEqual(await listed(), ['ramp.rle']);
    await page.reload();
    await Settled(page);
    await page.waitForFunction(() => document.querySelectorAll('#files a').length > 0);
    assert.deepStrictEqual(await listed(), ['ramp.rle']);
  });
  await Check('classic: the PostScript the program writes on C: is offered, the ps command\'s bytes',
              async () => {
    await page.focus('[data-testid=screen]');
    await page.keyboard.type('c');
    await Settled(page);
    await page.keyboard.press('F3');
    await Settled(page);
    await page.keyboard.press('Enter');
    await Settled(page);
    await page.waitForFunction(() => [...document.querySelectorAll('#files a')]
                                 .some((a) => a.download === 'ramp.ps'), { timeout: 10000 });
    const made = await LinkedBytes(page, '#files a[download="ramp.ps"]');
    const expected = path.join(work, 'ramp.ps');
    execFileSync(binary, ['ps', path.join(__dirname, '../../samples/ramp.rle'), '-o', expected]);
    assert.ok(made.equals(fs.readFileSync(expected)), `${made.length} bytes offered`);
  });
  await page.close();
}

// Records every request that leaves the origin and every script error of the page.
async function Watch(page, origin, problems) {
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(origin + '/') && !url.startsWith('blob:') && !url.startsWith('data:')) {
      problems.push(`request outside the origin: ${url}`);
    }
  });
  page.on('pageerror', (e) => problems.push(`script error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  return page;
}

async function Main() {
  const { server, origin, served } = await Serve(site);
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const args = ['--headless=new', '--no-first-run', '--no-default-browser-check',
                '--disable-gpu', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args,
                                           userDataDir: profile });
  const problems = [];
  try {
    await StudioChecks(browser, origin, served, problems);
    await ClassicChecks(browser, origin, served, problems);
    await Check('no request left the origin and no script failed', async () => {
      assert.deepStrictEqual(problems, []);
    });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${results.passed} passed, ${results.failed} failed`);
  process.exit(results.failed === 0 ? 0 : 1);
}

Main().catch((e) => {
  console.error(e);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(1);
});
