import { openSurvey, surveyUrl as builtSurveyUrl } from './survey';
import { Button } from '../kit/Button';

export type SurveyVariant = 'home' | 'completion' | 'stage3';

interface VariantContent {
  sectionClass: string;
  heading: string;
  paragraph: string;
  buttonClass: string;
}

const variants: Record<SurveyVariant, VariantContent> = {
  home: {
    sectionClass: 'trial-survey-card trial-survey-card-with-qr',
    heading: '完成体验后填写调查问卷',
    paragraph: '完成三段体验后，点击按钮或扫码填写反馈。你的建议会用于后续课程迭代。',
    buttonClass: 'strong-action',
  },
  completion: {
    sectionClass: 'trial-survey-card compact-survey-card',
    heading: '体验后请填写调查问卷',
    paragraph: '可以先继续第三阶段，也可以现在扫码反馈。',
    buttonClass: 'secondary-action strong-action',
  },
  stage3: {
    sectionClass: 'trial-survey-card compact-survey-card',
    heading: '完成体验后填写调查问卷',
    paragraph: '可以点击按钮打开问卷，也可以微信扫码填写。',
    buttonClass: 'secondary-action strong-action',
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
    <section className={content.sectionClass}>
      <div className="trial-survey-info">
        <div className="interactive-demo-tag">试用反馈</div>
        <h3>{content.heading}</h3>
        <p>{content.paragraph}</p>
        <Button className={content.buttonClass} disabled={surveyUrl === ''} onClick={() => openSurvey(surveyUrl, openWindow)}>
          填写调查问卷
        </Button>
      </div>
      <div className="trial-survey-qr-box">
        <img src="./survey_qr.png" alt="调查问卷二维码" />
        <span>微信扫码填写</span>
      </div>
    </section>
  );
}
