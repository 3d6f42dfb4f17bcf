// Opens the modern pages written by make_pages in headless Chromium: the
// accessibility rules of WCAG 2.2 AA (axe-core) in the light and the dark
// scheme, the layout on a phone and on a wide screen, finding a link with
// the keyboard, the page without script, and that it asks for nothing but
// itself. MENU_PAGES_DIR names the folder that make_pages wrote.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileUrl, openBrowser } from './chromium.mjs';

const pagesDir = process.env.MENU_PAGES_DIR;
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const WCAG_22_AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

const pageUrl = (name) => fileUrl(path.join(pagesDir, name));

let browser;
before(async () => {
  assert.ok(pagesDir, 'MENU_PAGES_DIR must name the folder that make_pages wrote');
  browser = await openBrowser({ width: 1280, height: 800 });
});
after(async () => browser?.close());

// Opens a page and keeps what it asked for and what the browser said of it.
async function open(name, { width = 1280, height = 800, colorScheme = 'light', inBrowser = browser } = {}) {
  const page = await inBrowser.context.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.setViewportSize({ width, height });
  await page.emulateMedia({ colorScheme });
  await page.goto(pageUrl(name));
  return { page, requests, problems };
}

// axe-core's violations of WCAG 2.2 AA. axe is put into the page by the
// browser's debugging protocol, which the page's policy does not govern.
async function violations(page) {
  await page.evaluate(axeSource);
  const results = await page.evaluate(
    (tags) => axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] }), WCAG_22_AA);
  return results.violations.map((v) =>
    `${v.id} (${v.nodes.length}): ${v.nodes.slice(0, 3).map((n) => n.failureSummary + ' at ' + n.target).join('; ')}`);
}

// What of the page shows: each section's heading and its links shown.
function shown(page) {
  return page.evaluate(() => [...document.querySelectorAll('main section')]
    .filter((section) => section.getBoundingClientRect().height > 0)
    .map((section) => [section.querySelector('h2').textContent,
      [...section.querySelectorAll('a')].filter((a) => a.getBoundingClientRect().height > 0)
        .map((a) => a.textContent)]));
}

describe('the modern page in a browser', () => {
  for (const name of ['modern-largest.htm', 'modern-adjusted.htm', 'modern-white.htm', 'modern-many-scripts-de.htm',
    'modern-empty.htm']) {
    for (const colorScheme of ['light', 'dark']) {
      test(`${name}, ${colorScheme} scheme: no violation of WCAG 2.2 AA`, async () => {
        const { page, problems } = await open(name, { colorScheme });
        try {
          assert.deepEqual(await violations(page), []);
          assert.deepEqual(problems, [], 'the browser reported nothing about the page');
        } finally {
          await page.close();
        }
      });
    }
  }

  test('the largest page asks for nothing but itself, and says its language', async () => {
    const { page, requests, problems } = await open('modern-largest.htm');
    try {
      assert.deepEqual(requests, [pageUrl('modern-largest.htm')]);
      assert.deepEqual(problems, []);
      const facts = await page.evaluate(() => ({
        charset: document.characterSet,
        lang: document.documentElement.lang,
        sections: document.querySelectorAll('main section').length,
        links: document.querySelectorAll('main a').length,
      }));
      assert.deepEqual(facts, { charset: 'UTF-8', lang: 'en-GB', sections: 20, links: 400 });
    } finally {
      await page.close();
    }
    const german = await open('modern-many-scripts-de.htm');
    try {
      assert.equal(await german.page.evaluate(() => document.documentElement.lang), 'de-DE');
    } finally {
      await german.page.close();
    }
  });

  for (const width of [320, 390]) {
    test(`on a phone ${width} px wide: one column, no sideways scrolling, text of 16 px, targets of 24 px`, async () => {
      const phone = await openBrowser({ width, height: 800 }, undefined, { isMobile: true, hasTouch: true });
      const { page } = await open('modern-largest.htm', { width, height: 800, inBrowser: phone });
      try {
        const layout = await page.evaluate(() => {
          const links = [...document.querySelectorAll('main a')];
          return {
            scrollWidth: document.documentElement.scrollWidth,
            innerWidth: window.innerWidth,
            columns: new Set([...document.querySelectorAll('main section')]
              .map((s) => Math.round(s.getBoundingClientRect().left))).size,
            smallestText: Math.min(...links.map((a) => parseFloat(getComputedStyle(a).fontSize))),
            lowestTarget: Math.min(...links.map((a) => a.getBoundingClientRect().height)),
            narrowestTarget: Math.min(...links.map((a) => a.getBoundingClientRect().width)),
          };
        });
        assert.ok(layout.scrollWidth <= layout.innerWidth, `scrolls sideways: ${layout.scrollWidth} > ${layout.innerWidth}`);
        assert.equal(layout.columns, 1);
        assert.ok(layout.smallestText >= 16, `text of ${layout.smallestText} px`);
        assert.ok(layout.lowestTarget >= 24, `a link ${layout.lowestTarget} px high`);
        assert.ok(layout.narrowestTarget >= 24, `a link ${layout.narrowestTarget} px wide`);
      } finally {
        await page.close();
        await phone.close();
      }
    });
  }

  test('at 1280 px: at least three columns, the categories in the order of the list', async () => {
    const { page } = await open('modern-largest.htm', { width: 1280 });
    try {
      const sections = await page.evaluate(() => [...document.querySelectorAll('main section')].map((s) => {
        const box = s.getBoundingClientRect();
        return { left: Math.round(box.left), top: Math.round(box.top), heading: s.querySelector('h2').textContent };
      }));
      const columns = [...new Set(sections.map((s) => s.left))].sort((a, b) => a - b);
      assert.ok(columns.length >= 3, `${columns.length} columns`);
      // Read down each column, then the next: the order of the page.
      const reading = [...sections].sort((a, b) => a.left - b.left || a.top - b.top).map((s) => s.heading);
      assert.deepEqual(reading, sections.map((s) => s.heading));
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    } finally {
      await page.close();
    }
  });

  test('"/" finds, typing hides what does not match, Esc shows all, Enter opens the first found', async () => {
    const { page, requests, problems } = await open('modern-many-scripts.htm');
    try {
      const all = await shown(page);
      assert.deepEqual(all.map(([heading]) => heading), ['News', 'Словари']);

      await page.keyboard.press('/');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'find', '"/" focuses the field');
      assert.equal(await page.inputValue('#find'), '', 'the "/" is not typed');

      // Case and accents aside, in the name or in the address.
      await page.keyboard.type('LODZ');
      assert.deepEqual(await shown(page), [['News', ['Łódź – miasto']]]);
      await page.fill('#find', 'jisho');
      assert.deepEqual(await shown(page), [['Словари', ['日本語の辞書']]]);
      await page.fill('#find', 'wörter');
      assert.deepEqual(await shown(page), [['Словари', ['Wörterbuch']]]);
      await page.fill('#find', 'a la une le monde');
      assert.deepEqual(await shown(page), [['News', ['Le Monde – À la une']]]);
      assert.equal(await page.textContent('#found'), '1 link found');
      await page.fill('#find', 'nothing like this');
      assert.deepEqual(await shown(page), []);

      await page.keyboard.press('Escape');
      assert.equal(await page.inputValue('#find'), '');
      assert.deepEqual(await shown(page), all);

      await page.keyboard.type('news');
      const first = await page.evaluate(() => document.querySelector('main li:not([hidden]) a').href);
      const opened = page.waitForRequest((request) => request.url() === first, { timeout: 120000 });
      await page.keyboard.press('Enter');
      await opened;
      assert.ok(requests.includes(first));
      assert.equal(first, 'http://www.bbc.co.uk/news');
      assert.deepEqual(problems.filter((p) => /Content.Security.Policy|Refused/i.test(p)), [],
        'the policy let the script run');
    } finally {
      await page.close();
    }
  });

  test('"/" in the field is typed there', async () => {
    const { page } = await open('modern-many-scripts.htm');
    try {
      await page.focus('#find');
      await page.keyboard.type('a/b');
      assert.equal(await page.inputValue('#find'), 'a/b');
    } finally {
      await page.close();
    }
  });

  test('without script every link shows and works, and there is no search field', async () => {
    const noScript = await openBrowser({ width: 1280, height: 800 }, undefined, { javaScriptEnabled: false });
    try {
      const { page, requests } = await open('modern-largest.htm', { inBrowser: noScript });
      const facts = await page.evaluate(() => ({
        shown: [...document.querySelectorAll('main a')].filter((a) => a.getBoundingClientRect().height > 0).length,
        field: document.getElementById('find').getBoundingClientRect().height,
      }));
      assert.deepEqual(facts, { shown: 400, field: 0 });
      assert.deepEqual(requests, [pageUrl('modern-largest.htm')]);
      const href = await page.getAttribute('main a', 'href');
      const opened = page.waitForRequest((request) => request.url().startsWith('http://www.example.com/'),
        { timeout: 120000 });
      await page.click('main a');
      assert.equal((await opened).url(), new URL(href).href);
      await page.close();
    } finally {
      await noScript.close();
    }
  });

  test('the empty page says there are no links', async () => {
    const { page } = await open('modern-empty.htm');
    try {
      assert.match(await page.textContent('main'), /There are no links on this page yet\./);
    } finally {
      await page.close();
    }
  });
});
