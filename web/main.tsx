import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { LessonApp } from './shell/LessonApp';
// Shared rules first, so each stage's section can restyle a shared class in its own page.
import './styles/lesson.css';
import './styles/settings.css';
import './styles/stage1.css';
import './styles/stage2.css';
import './styles/stage3.css';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <LessonApp />
    </StrictMode>,
  );
}
