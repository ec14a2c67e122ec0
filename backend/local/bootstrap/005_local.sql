-- Data of the local stand-ins for outside services.
create schema if not exists local_backend;

-- What the company lookup answers from instead of the public registers.
create table local_backend.company_registry (
  nip text primary key check (nip ~ '^[0-9]{10}$'),
  name text not null,
  regon text not null default '',
  address text not null default '',
  status text not null default ''
);

insert into local_backend.company_registry (nip, name, regon, address, status) values
  ('5260250274', 'Malarnia Proszkowa Kolor Sp. z o.o.', '012345678',
   'ul. Przemysłowa 12, 00-950 Warszawa', 'Czynny podatnik VAT'),
  ('7740001454', 'Stalbud Konstrukcje S.A.', '610188201',
   'ul. Hutnicza 5, 09-400 Płock', 'Czynny podatnik VAT'),
  ('9542370413', 'Ogrodzenia Nowak Jan Nowak', '276543210',
   'ul. Kowalska 3/1, 40-001 Katowice', 'Zwolniony z VAT'),
  -- A register entry without REGON and status.
  ('1132853869', 'Usługi Lakiernicze Anna Wiśniewska', '', 'ul. Polna 1, 05-800 Pruszków', '');
