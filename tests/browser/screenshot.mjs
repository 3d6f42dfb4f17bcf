// Saves a picture of one menu page:
//   node screenshot.mjs PAGE PNG [WIDTH [HEIGHT [light|dark]]]
// A height of 0 takes the whole page; by default 900 wide, the whole page.
// Below 600 px the browser is a phone's: it reads the page's viewport and
// has a touch screen.
import path from 'node:path';
import { fileUrl, openBrowser } from './chromium.mjs';

const [pageFile, pngFile, width = '900', height = '0', colorScheme = 'light'] = process.argv.slice(2);
if (!pageFile || !pngFile) {
  console.error('usage: node screenshot.mjs PAGE PNG [WIDTH [HEIGHT [light|dark]]]');
  process.exit(2);
}
const phone = Number(width) < 600 ? { isMobile: true, hasTouch: true } : {};
const browser = await openBrowser({ width: Number(width), height: Number(height) || 240 }, undefined, phone);
try {
  const page = await browser.context.newPage();
  await page.emulateMedia({ colorScheme });
  await page.goto(fileUrl(pageFile));
  await page.screenshot({ path: path.resolve(pngFile), fullPage: Number(height) === 0 });
} finally {
  await browser.close();
}
