// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { PNG } from 'pngjs';
import jsQR from 'jsqr';
import { readSurveyUrl, renderSurveyImage, SURVEY_IMAGE_HEIGHT, SURVEY_IMAGE_WIDTH } from './survey';

const decode = (png: Buffer) => PNG.sync.read(png);

describe('readSurveyUrl', () => {
  it.each([
    [undefined, ''],
    ['', ''],
    ['   ', ''],
    ['https://survey.example/q?id=1', 'https://survey.example/q?id=1'],
    [' http://survey.example/ ', 'http://survey.example/'],
  ])('%j reads as %j', (value, expected) => {
    expect(readSurveyUrl({ MOSSBEAM_SURVEY_URL: value })).toBe(expected);
  });

  it.each(['javascript:alert(1)', 'file:///etc/passwd', 'survey.example/q', '//survey.example'])('rejects %j', (value) => {
    expect(() => readSurveyUrl({ MOSSBEAM_SURVEY_URL: value })).toThrow(/MOSSBEAM_SURVEY_URL/);
  });
});

describe('renderSurveyImage', () => {
  it('is an 8-bit RGB PNG of the fixed size', () => {
    const png = renderSurveyImage('https://survey.example/q');
    // IHDR: width, height, bit depth, colour type (2 = RGB without alpha).
    expect(png.subarray(1, 4).toString()).toBe('PNG');
    expect(png.readUInt32BE(16)).toBe(SURVEY_IMAGE_WIDTH);
    expect(png.readUInt32BE(20)).toBe(SURVEY_IMAGE_HEIGHT);
    expect(png[24]).toBe(8);
    expect(png[25]).toBe(2);
  });

  it.each(['https://survey.example/q', 'https://survey.example/s/AbCdEf123?lang=zh-CN&from=mossbeam'])(
    'prints a code that scans back to %s',
    (url) => {
      const image = decode(renderSurveyImage(url));
      const scanned = jsQR(new Uint8ClampedArray(image.data), image.width, image.height);
      expect(scanned?.data).toBe(url);
    },
  );

  it('is a plain tile without an address', () => {
    const image = decode(renderSurveyImage(''));
    const first = image.data.readUInt32BE(0);
    for (let i = 0; i < image.data.length; i += 4) {
      expect(image.data.readUInt32BE(i)).toBe(first);
    }
    expect(jsQR(new Uint8ClampedArray(image.data), image.width, image.height)).toBeNull();
  });

  it('refuses an address too long to scan at this size', () => {
    expect(() => renderSurveyImage(`https://survey.example/${'x'.repeat(400)}`)).toThrow(/too long/);
  });
});
