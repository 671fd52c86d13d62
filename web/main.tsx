import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { LessonApp } from './app/LessonApp';
import './styles/lesson.css';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <LessonApp />
    </StrictMode>,
  );
}
