import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { SurveyCard, type SurveyVariant } from './SurveyCard';

const variants: [SurveyVariant, string[], string, string, string[]][] = [
  [
    'home',
    ['trial-survey-card', 'trial-survey-card-with-qr'],
    '完成体验后填写调查问卷',
    '完成三段体验后，点击按钮或扫码填写反馈。你的建议会用于后续课程迭代。',
    ['strong-action'],
  ],
  [
    'completion',
    ['trial-survey-card', 'compact-survey-card'],
    '体验后请填写调查问卷',
    '可以先继续第三阶段，也可以现在扫码反馈。',
    ['secondary-action', 'strong-action'],
  ],
  [
    'stage3',
    ['trial-survey-card', 'compact-survey-card'],
    '完成体验后填写调查问卷',
    '可以点击按钮打开问卷，也可以微信扫码填写。',
    ['secondary-action', 'strong-action'],
  ],
];

describe.each(variants)('SurveyCard, %s variant', (variant, sectionClasses, heading, paragraph, buttonClasses) => {
  it('lays out the information block and the image box', () => {
    const { container } = render(<SurveyCard variant={variant} surveyUrl="https://survey.example/q" />);
    const section = container.firstElementChild as HTMLElement;
    expect(section.tagName).toBe('SECTION');
    expect([...section.classList]).toEqual(sectionClasses);

    const [info, qr] = Array.from(section.children) as HTMLElement[];
    expect(info).toHaveClass('trial-survey-info');
    expect(Array.from(info.children).map((c) => [c.tagName, c.textContent])).toEqual([
      ['DIV', '试用反馈'],
      ['H3', heading],
      ['P', paragraph],
      ['BUTTON', '填写调查问卷'],
    ]);
    expect(info.firstElementChild).toHaveClass('interactive-demo-tag');
    expect([...(info.lastElementChild as HTMLElement).classList]).toEqual(buttonClasses);

    expect(qr).toHaveClass('trial-survey-qr-box');
    const image = within(qr).getByRole('img');
    expect(image).toHaveAttribute('src', './survey_qr.png');
    expect(image).toHaveAttribute('alt', '调查问卷二维码');
    expect(qr.querySelector('span')?.textContent).toBe('微信扫码填写');
  });

  it('opens the questionnaire in a new tab without opener or referrer, every time it is pressed', async () => {
    const user = userEvent.setup();
    const open = vi.fn();
    render(<SurveyCard variant={variant} surveyUrl="https://survey.example/q?id=7" openWindow={open} />);
    const button = screen.getByRole('button', { name: '填写调查问卷' });
    expect(button).toBeEnabled();
    await user.click(button);
    await user.click(button);
    expect(open.mock.calls).toEqual([
      ['https://survey.example/q?id=7', '_blank', 'noopener,noreferrer'],
      ['https://survey.example/q?id=7', '_blank', 'noopener,noreferrer'],
    ]);
  });

  it('disables the button without an address but still shows the image', async () => {
    const user = userEvent.setup();
    const open = vi.fn();
    render(<SurveyCard variant={variant} surveyUrl="" openWindow={open} />);
    const button = screen.getByRole('button', { name: '填写调查问卷' });
    expect(button).toBeDisabled();
    await user.click(button);
    expect(open).not.toHaveBeenCalled();
    expect(screen.getByRole('img', { name: '调查问卷二维码' })).toBeInTheDocument();
  });
});

describe('SurveyCard default opener', () => {
  it('goes through window.open', async () => {
    const user = userEvent.setup();
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    render(<SurveyCard variant="home" surveyUrl="https://survey.example/q" />);
    await user.click(screen.getByRole('button', { name: '填写调查问卷' }));
    expect(open).toHaveBeenCalledWith('https://survey.example/q', '_blank', 'noopener,noreferrer');
    open.mockRestore();
  });

  it('uses the address the build was made with', () => {
    render(<SurveyCard variant="home" />);
    const button = screen.getByRole('button', { name: '填写调查问卷' });
    expect(button.hasAttribute('disabled')).toBe(__SURVEY_URL__ === '');
  });
});
