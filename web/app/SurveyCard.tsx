import { openSurvey, surveyUrl as builtSurveyUrl } from './survey';
import { ActionButton } from '../kit/Button';

export type SurveyVariant = 'home' | 'completion' | 'stage3';

interface VariantContent {
  /** The smaller card under a stage's close, with a secondary button; the home page's card is the full one. */
  compact: boolean;
  heading: string;
  paragraph: string;
}

const variants: Record<SurveyVariant, VariantContent> = {
  home: {
    compact: false,
    heading: '完成体验后填写调查问卷',
    paragraph: '完成三段体验后，点击按钮或扫码填写反馈。你的建议会用于后续课程迭代。',
  },
  completion: {
    compact: true,
    heading: '体验后请填写调查问卷',
    paragraph: '可以先继续第三阶段，也可以现在扫码反馈。',
  },
  stage3: {
    compact: true,
    heading: '完成体验后填写调查问卷',
    paragraph: '可以点击按钮打开问卷，也可以微信扫码填写。',
  },
};

export interface SurveyCardProps {
  variant: SurveyVariant;
  /** Defaults to the address the build was made with. */
  surveyUrl?: string;
  /** Defaults to a new browser tab. */
  openWindow?: (url: string, target: string, features: string) => unknown;
}

export function SurveyCard({ variant, surveyUrl = builtSurveyUrl, openWindow }: SurveyCardProps) {
  const content = variants[variant];
  return (
    <section className={content.compact ? 'trial-survey-card compact-survey-card' : 'trial-survey-card trial-survey-card-with-qr'}>
      <div className="trial-survey-info">
        <div className="interactive-demo-tag">试用反馈</div>
        <h3>{content.heading}</h3>
        <p>{content.paragraph}</p>
        <ActionButton secondary={content.compact} disabled={surveyUrl === ''} onClick={() => openSurvey(surveyUrl, openWindow)}>
          填写调查问卷
        </ActionButton>
      </div>
      <div className="trial-survey-qr-box">
        <img src="./survey_qr.png" alt="调查问卷二维码" />
        <span>微信扫码填写</span>
      </div>
    </section>
  );
}
