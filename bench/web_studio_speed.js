// Times `depthweave make` of a 960 x 640 depth map in the studio page, in Debian's chromium,
// beside the native command as a whole process, at the defaults and at --oversample 1. The
// studio's time runs from the click on Make to the picture's arrival in the page (the worker's
// make, the copy of the PNG, the blob), the first make of a freshly loaded page counted apart.
// Target: the studio at most 3 times the native command's time. Run by bench/web_vs_native.sh.
//   node bench/web_studio_speed.js SITE_FOLDER DEPTHWEAVE_BINARY DEPTH_MAP
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('../tests/web/node_modules/puppeteer-core');
const { Serve } = require('../tests/web/static_server');

const [site, binary, map] = process.argv.slice(2);
const kRuns = 9;
const Median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

function NativeTimes(options, work) {
  const times = [];
  for (let i = 0; i < kRuns; i++) {
    const start = process.hrtime.bigint();
    execFileSync(binary, ['make', map, '-o', path.join(work, 'native.png'), '--quiet', ...options]);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return times;
}

async function StudioMake(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const result = document.querySelector('[data-testid=result]');
    const old = result.src;
    const start = performance.now();
    const timer = setInterval(() => {
      if (result.src !== old) {
        clearInterval(timer);
        resolve(performance.now() - start);
      }
    }, 1);
    document.querySelector('[data-testid=make]').click();
  }));
}

async function Main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'depthweave-bench-'));
  const { server, origin } = await Serve(site);
  const args = ['--headless=new', '--no-first-run', `--user-data-dir=${work}/profile`];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args });
  let status = 0;
  try {
    for (const options of [[], ['--oversample', '1']]) {
      const page = await browser.newPage();
      await page.goto(origin + '/index.html');
      await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Made'));
      if (options.length) await page.$eval('[data-testid=oversample]', (e) => { e.value = '1'; });
      await (await page.$('[data-testid=source]')).uploadFile(map);
      await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Made') &&
                                       document.querySelector('[data-testid=result]').naturalWidth === 960);
      const first = await page.$eval('#status', (e) => e.textContent);
      const studio = [];
      for (let i = 0; i < kRuns; i++) studio.push(await StudioMake(page));
      await page.close();
      const native = Median(NativeTimes(options, work));
      const ratio = Median(studio) / native;
      console.log(`${options.join(' ') || 'defaults'}: native ${native.toFixed(1)} ms, ` +
                  `studio ${Median(studio).toFixed(1)} ms, ratio ${ratio.toFixed(2)} (target <= 3); ` +
                  `the first make after the upload: ${first}`);
      if (ratio > 3) status = 1;
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(status);
}

Main().catch((e) => {
  console.error(e);
  process.exit(1);
});
